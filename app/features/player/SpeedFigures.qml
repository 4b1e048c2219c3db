import QtQuick
import Quilmera

// The speed sheet's large figures: a new text rises into place from below while the old one
// rises out, both fading, in 200 ms.
Item {
    id: box

    property string text
    property string shown

    height: arriving.implicitHeight
    clip: true
    Component.onCompleted: shown = text
    onTextChanged: {
        if (text === shown) return
        leaving.text = shown
        shown = text
        swap.restart()
    }

    QlmText {
        id: leaving
        width: box.width
        horizontalAlignment: Text.AlignHCenter
        size: 40
        weight: 500
        color: Theme.accent
        opacity: 0
    }
    QlmText {
        id: arriving
        objectName: "speedFigures"
        width: box.width
        horizontalAlignment: Text.AlignHCenter
        text: box.shown
        size: 40
        weight: 500
        color: Theme.accent
    }
    ParallelAnimation {
        id: swap
        NumberAnimation { target: arriving; property: "y"; from: arriving.height * 0.4; to: 0; duration: 200; easing.type: Easing.OutCubic }
        NumberAnimation { target: arriving; property: "opacity"; from: 0; to: 1; duration: 200 }
        NumberAnimation { target: leaving; property: "y"; from: 0; to: -leaving.height * 0.4; duration: 200; easing.type: Easing.OutCubic }
        NumberAnimation { target: leaving; property: "opacity"; from: 1; to: 0; duration: 200 }
    }
}

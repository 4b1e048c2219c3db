import QtQuick
import Quilmera

// The equalizer panel floating over the whole window. It is not modal: outside the panel the
// window stays usable. Its header drags it; it keeps 12 px inside the window's edges, also when
// the window shrinks, and reopens where it was left.
Item {
    id: floating
    objectName: "floatingEqualizer"

    readonly property size panelSize: Qt.size(panel.width, panel.height)
    readonly property point offset: EqualizerPanel.clampedShift(EqualizerPanel.shift, Qt.size(width, height), panelSize)

    Item {
        id: panel
        objectName: "equalizerPanel"
        width: Math.max(0, Math.min(560, floating.width - 24))
        height: Math.min(screen.implicitHeight, Math.max(0, floating.height - 24))
        x: (floating.width - width) / 2 + floating.offset.x
        y: (floating.height - height) / 2 + floating.offset.y
        opacity: 0
        scale: 0.96
        Component.onCompleted: appear.start()

        ParallelAnimation {
            id: appear
            NumberAnimation { target: panel; property: "opacity"; to: 1; duration: 200; easing.type: Easing.OutCubic }
            NumberAnimation { target: panel; property: "scale"; to: 1; duration: 200; easing.type: Easing.OutCubic }
        }
        SoftShadow {
            anchors.fill: parent
            radius: 24
        }
        Rectangle {
            anchors.fill: parent
            radius: 24
            color: Theme.background
        }
        MouseArea {  // the panel takes the pointer, so nothing under it reacts
            anchors.fill: parent
            onWheel: (wheel) => wheel.accepted = true
        }
        EqualizerScreen {
            id: screen
            width: panel.width
            height: panel.height
            onDragged: (delta) => EqualizerPanel.move(delta, Qt.size(floating.width, floating.height), floating.panelSize)
        }
        Rectangle {  // the edge, over the content
            anchors.fill: parent
            radius: 24
            color: "transparent"
            border.width: 0.5
            border.color: Theme.hairline
        }
    }
}

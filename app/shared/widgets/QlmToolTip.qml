import QtQuick
import QtQuick.Templates as T
import Quilmera

// The kit's tooltip: shown after the pointer rests 600 ms over its parent while `shown`.
T.ToolTip {
    id: tip

    property bool shown: false

    visible: shown && text !== ""
    delay: 600
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    y: -implicitHeight - 6
    contentItem: QlmText { text: tip.text; size: 12; elide: Text.ElideNone }
    background: Rectangle {
        radius: 8
        color: Theme.tooltipBackground
        border.width: Theme.dark ? 0 : 0.5
        border.color: Qt.rgba(0, 0, 0, 0.08)
    }
}

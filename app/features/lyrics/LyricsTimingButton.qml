import QtQuick
import Quilmera

// A button of the timing bar: outlined, or filled with the accent; an icon and an optional label.
Pressable {
    id: button

    property string icon
    property string label
    property string tooltip
    property bool filled: false
    readonly property color foreground: filled ? Theme.readableForeground(Theme.accent) : Theme.accent

    implicitWidth: label === "" ? 40 : row.implicitWidth + 28
    implicitHeight: 40
    Accessible.role: Accessible.Button
    Accessible.name: tooltip !== "" ? tooltip : label

    Rectangle {
        width: button.width
        height: button.height
        radius: height / 2
        color: button.filled ? Theme.accent : "transparent"
        border.width: button.filled ? 0 : 1
        border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.5)
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            QlmIcon {
                anchors.verticalCenter: parent.verticalCenter
                asset: button.icon
                size: 18
                color: button.foreground
            }
            QlmText {
                visible: button.label !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                style: "actionButton"
                color: button.foreground
            }
        }
    }
    QlmToolTip { text: button.tooltip; shown: button.tooltip !== "" && button.hovered }
}

import QtQuick
import Quilmera

// A button of the lyrics panel's messages: primary (filled with the accent) or secondary
// (outlined in the accent), with an icon before its label.
Pressable {
    id: button
    focusRing: false  // its own border shows the focus

    property string label
    property string icon
    property bool primary: false
    readonly property color foreground: primary ? Theme.readableForeground(Theme.accent) : Theme.accent

    implicitWidth: row.implicitWidth + 32
    implicitHeight: 40
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        width: button.width
        height: button.height
        radius: height / 2
        color: button.primary ? Theme.accent : "transparent"
        border.width: button.activeFocus ? 2 : (button.primary ? 0 : 1)
        border.color: button.activeFocus ? Theme.textPrimary : Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.5)
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            QlmIcon {
                visible: button.icon !== ""
                anchors.verticalCenter: parent.verticalCenter
                asset: button.icon
                size: 18
                color: button.foreground
            }
            QlmText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                style: "actionButton"
                color: button.foreground
            }
        }
    }
}

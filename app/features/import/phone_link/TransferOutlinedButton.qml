import QtQuick
import Quilmera

// An outlined button with an icon before its label; dimmed and inert while not enabled.
//   TransferOutlinedButton { icon: "assets/icons/phone/upload.svg"; label: Qlm.tr("Send to Phone") }
Pressable {
    id: button
    focusRing: false  // its own border shows the focus

    property string icon
    property string label

    implicitWidth: row.implicitWidth + 32
    implicitHeight: 40
    opacity: enabled ? 1 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        width: button.width
        height: button.height
        radius: height / 2
        color: button.hovered ? Theme.hoverFill : "transparent"
        border.width: button.activeFocus ? 2 : 1.2
        border.color: Theme.accent

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            QlmIcon { anchors.verticalCenter: parent.verticalCenter; asset: button.icon; size: 16; color: Theme.accent }
            QlmText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.label
                style: "chip"
                color: Theme.accent
            }
        }
    }
}

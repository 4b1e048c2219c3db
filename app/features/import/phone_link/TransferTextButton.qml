import QtQuick
import Quilmera

// A button drawn as text in the accent colour.
//   TransferTextButton { label: Qlm.tr("Disconnect"); onTapped: ... }
Pressable {
    id: button

    property string label

    implicitWidth: text.implicitWidth + 16
    implicitHeight: text.implicitHeight + 12
    Accessible.role: Accessible.Button
    Accessible.name: label

    QlmText {
        id: text
        anchors.centerIn: parent
        width: Math.min(implicitWidth, button.width)
        text: button.label
        style: "chip"
        color: Theme.accent
        opacity: button.hovered ? 0.75 : 1
    }
}

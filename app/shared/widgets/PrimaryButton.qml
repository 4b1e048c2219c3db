import QtQuick
import Quilmera

// The accent-filled main button of a screen, up to 400 wide.
//   PrimaryButton { label: Qlm.tr("Import Music"); onTapped: ... }
Pressable {
    id: button
    focusRing: false  // its own border shows the focus

    property string label

    implicitWidth: 400
    implicitHeight: text.implicitHeight + 24
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        width: button.width
        height: button.height
        radius: 16
        color: Theme.accent
        border.width: button.activeFocus ? 2 : 0
        border.color: Theme.textPrimary

        QlmText {
            id: text
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 24)
            text: button.label
            style: "primaryButton"
            color: Theme.onAccent
            horizontalAlignment: Text.AlignHCenter
        }
    }
}

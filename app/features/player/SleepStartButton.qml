import QtQuick
import Quilmera

// "Start Timer": full width, accent-filled; dimmed and inert while the custom length is zero.
Pressable {
    id: button

    implicitHeight: Math.max(48, text.implicitHeight + 20)
    opacity: enabled ? 1 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: text.text

    Rectangle {
        width: button.width
        height: button.height
        radius: 24
        color: Theme.accent
        QlmText {
            id: text
            anchors.centerIn: parent
            text: Qlm.tr("Start Timer")
            style: "button"
            color: Theme.readableForeground(Theme.accent)
        }
    }
}

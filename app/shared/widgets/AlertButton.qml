import QtQuick
import Quilmera

// The button of alerts, by kind: "cancel" (neutral), "destructive" (red) or "plain" (accent).
Pressable {
    id: button
    focusRing: false  // its own border shows the focus

    property string label
    property string kind: "plain"

    implicitWidth: text.implicitWidth + 24
    implicitHeight: Math.max(44, text.implicitHeight + 16)
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        width: button.width
        height: button.height
        radius: height / 2
        color: button.kind === "cancel" ? Theme.sheetFill
             : button.kind === "destructive" ? Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.12)
             : Theme.accent
        border.width: button.activeFocus ? 2 : 0
        border.color: Theme.textPrimary
        QlmText {
            id: text
            anchors.centerIn: parent
            width: Math.min(implicitWidth, button.width - 24)
            text: button.label
            style: "button"
            horizontalAlignment: Text.AlignHCenter
            color: button.kind === "cancel" ? Theme.textPrimary
                 : button.kind === "destructive" ? Theme.danger
                 : Theme.readableForeground(Theme.accent)
        }
    }
}

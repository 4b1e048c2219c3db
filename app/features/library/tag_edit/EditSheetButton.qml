import QtQuick
import Quilmera

// A round icon button of the edit sheet's title row: a 44 px target with a 30 px circle, in the
// accent colour for the action that completes the sheet.
Pressable {
    id: button
    focusRing: false  // its own border shows the focus

    property string icon
    property string tooltip
    property bool accent: false

    implicitWidth: 44
    implicitHeight: 44
    Accessible.role: Accessible.Button
    Accessible.name: tooltip

    Rectangle {
        anchors.centerIn: parent
        width: 30
        height: 30
        radius: 15
        color: button.accent ? Theme.accent : Theme.controlFill
        border.width: button.activeFocus ? 2 : 0
        border.color: Theme.textPrimary
        QlmIcon {
            anchors.centerIn: parent
            asset: button.icon
            size: 16
            color: button.accent ? Theme.readableForeground(Theme.accent) : Theme.textSecondary
        }
    }
    QlmToolTip { text: button.tooltip; shown: button.hovered }
}

import QtQuick
import Quilmera

// A preset speed of the speed sheet; accent-filled while it is the speed.
Pressable {
    id: chip

    required property var modelData

    objectName: "speedChip_" + modelData.label
    implicitWidth: Math.max(56, label.implicitWidth + 28)
    implicitHeight: 36
    onTapped: Player.setSpeed(modelData.value)
    Accessible.role: Accessible.Button
    Accessible.name: modelData.label
    Accessible.checkable: true
    Accessible.checked: modelData.selected

    Rectangle {
        width: chip.width
        height: chip.height
        radius: height / 2
        color: chip.modelData.selected ? Theme.accent : Theme.sheetFill
        QlmText {
            id: label
            anchors.centerIn: parent
            text: chip.modelData.label
            style: "pill"
            color: chip.modelData.selected ? Theme.readableForeground(Theme.accent) : Theme.textPrimary
        }
    }
}

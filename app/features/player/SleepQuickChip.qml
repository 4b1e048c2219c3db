import QtQuick
import Quilmera

// One quick length of the sleep-timer sheet ({minutes, label}).
Pressable {
    id: chip

    required property var modelData

    objectName: "sleepChoice_" + modelData.minutes
    implicitHeight: Math.max(44, label.implicitHeight + 16)
    Accessible.role: Accessible.Button
    Accessible.name: modelData.label

    Rectangle {
        width: chip.width
        height: chip.height
        radius: 12
        color: Theme.sheetFill
        QlmText {
            id: label
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: chip.modelData.label
            style: "chip"
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            elide: Text.ElideNone
        }
    }
}

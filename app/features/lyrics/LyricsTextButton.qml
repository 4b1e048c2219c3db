import QtQuick
import Quilmera

// A text button of the lyrics sheets: the label in the accent colour (in the placeholder colour
// while disabled).
Pressable {
    id: button

    property string label
    property int weight: 400

    implicitWidth: text.implicitWidth + 16
    implicitHeight: 36
    Accessible.role: Accessible.Button
    Accessible.name: label

    QlmText {
        id: text
        anchors.centerIn: parent
        text: button.label
        style: "rowTitle"
        weight: button.weight
        color: button.enabled ? Theme.accent : Theme.textHint
    }
}

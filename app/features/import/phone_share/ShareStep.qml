import QtQuick
import Quilmera

// One numbered step of the phone-share instructions.
Row {
    id: step

    property int number
    property string text

    spacing: 10

    Rectangle {
        width: 24
        height: 24
        radius: 12
        color: Theme.accentTint
        QlmText {
            anchors.centerIn: parent
            text: step.number
            size: 13
            weight: 600
            color: Theme.accent
        }
    }
    QlmText {
        width: step.width - 34
        wrapMode: Text.Wrap
        text: step.text
    }
}

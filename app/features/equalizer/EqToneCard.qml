import QtQuick
import Quilmera

// A card with a label, its value in dB and a slider over its range in 0.5 steps.
Rectangle {
    id: card

    property string label
    property real from
    property real to
    property real value
    signal changed(real value)

    implicitHeight: column.implicitHeight + 32
    radius: 16
    color: Theme.cardBackground

    Column {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 14
        Item {
            width: column.width
            height: title.implicitHeight
            QlmText {
                id: title
                anchors.left: parent.left
                anchors.right: valueText.left
                anchors.rightMargin: 8
                text: card.label
                style: "title"
            }
            QlmText {
                id: valueText
                anchors.right: parent.right
                anchors.verticalCenter: title.verticalCenter
                text: EqualizerPanel.decibelText(card.value)
                style: "body"
                color: Theme.textSecondary
            }
        }
        QlmSlider {
            width: column.width
            height: 26
            from: card.from
            to: card.to
            step: 0.5
            value: card.value
            thumbSize: 16
            marker: 0
            label: card.label
            semanticValue: (v) => EqualizerPanel.decibelText(v)
            onMoved: (v) => card.changed(v)
        }
    }
}

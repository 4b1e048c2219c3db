import QtQuick
import Quilmera

// One sidebar entry: icon and label in the accent colour when selected; filled while hovered.
Item {
    id: item

    required property int section
    required property string label
    required property string icon
    property bool selected: false

    signal chosen()

    height: 40

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Theme.hoverFill
        visible: hover.hovered && !item.selected
    }
    HoverHandler { id: hover }
    TapHandler { onTapped: item.chosen() }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10
        QlmIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: item.icon
            size: 22
            color: item.selected ? Theme.accent : Theme.textPrimary
        }
        Item {
            id: room
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32
            height: label.implicitHeight
            TextMetrics {
                id: full
                font.family: Theme.fontFamily
                font.pixelSize: 15 * Theme.textScale
                font.weight: 500
                text: Qlm.tr(item.label)
            }
            // Too wide a label shrinks to fit, but never below 0.8 of its size; the rest is elided.
            QlmText {
                id: label
                width: room.width
                text: full.text
                style: "chip"
                size: 15 * Math.max(0.8, Math.min(1, room.width / Math.max(1, full.advanceWidth)))
                color: item.selected ? Theme.accent : Theme.textPrimary
            }
        }
    }
}

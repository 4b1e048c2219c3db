import QtQuick
import Quilmera

// A quick button of a track's cards: the action's icon on its tile and its label, on a card.
Pressable {
    id: button

    property menuEntry entry
    readonly property real contentHeight: Math.max(34, label.implicitHeight) + 22
    signal chosen()

    Accessible.role: Accessible.Button
    Accessible.name: entry.label
    onTapped: button.chosen()

    SheetCard {
        anchors.fill: parent
        // Its own size, not its content's: the row is centred in the card, so measuring the
        // content would ask the card's height of itself.
        implicitHeight: button.contentHeight
        Row {
            x: 11
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 22
            spacing: 10
            IconTile {
                anchors.verticalCenter: parent.verticalCenter
                icon: button.entry.icon
            }
            QlmText {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 44
                horizontalAlignment: Text.AlignLeft
                text: button.entry.label
                style: "chip"
                maximumLineCount: 2
                wrapMode: Text.Wrap
            }
        }
    }
}

import QtQuick
import Quilmera

// One source of music on the Import screen: an icon on a tile, a title and a line of detail.
Pressable {
    id: tile

    property string icon
    property string title
    property string detail

    signal chosen()

    height: 72
    onTapped: tile.chosen()

    Rectangle {
        width: tile.width
        height: tile.height
        radius: 16
        color: Theme.cardBackground
        border.width: tile.activeFocus ? 2 : 0
        border.color: Theme.accent

        Row {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 14
            IconTile {
                anchors.verticalCenter: parent.verticalCenter
                icon: tile.icon
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 60
                spacing: 3
                QlmText { width: parent.width; text: tile.title; size: 17; weight: 500 }
                QlmText { width: parent.width; text: tile.detail; style: "rowDetail" }
            }
        }
    }
}

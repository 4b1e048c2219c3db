import QtQuick
import Quilmera

// One queue item: remove (not for the current one), artwork, title and artist, drag handle.
Item {
    id: row
    objectName: "queueRow" + index

    required property int index
    required property string title
    required property string artist
    required property string artworkId
    required property bool isCurrent
    property bool lastRow: false
    property bool playing: false
    /// The list's dragging of rows to a new place.
    required property RowReorder reorder
    readonly property color tint: row.isCurrent ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.08)
                                                : (tap.pressed ? Theme.pressedFill : "transparent")

    height: row.reorder.pitch
    z: drag.active ? 2 : 1
    transform: Translate { y: row.reorder.shiftOf(row.index, row.reorder.from, row.reorder.to) }

    Rectangle {
        id: body
        objectName: "queueRowBody"
        width: row.width
        height: drag.active ? row.height : 56
        // Dragged, the row is opaque over the rows it passes.
        color: drag.active ? Qt.tint(Theme.sheet, row.isCurrent ? row.tint : Theme.hoverFill) : row.tint
        onYChanged: if (drag.active) row.reorder.follow(y)

        TapHandler { id: tap; onTapped: QueueRows.jumpTo(row.index) }

        Row {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 12
            anchors.topMargin: 4
            anchors.bottomMargin: 4
            spacing: 0

            Item {
                width: 39
                height: 40
                anchors.verticalCenter: parent.verticalCenter
                Pressable {
                    id: remove
                    visible: !row.isCurrent
                    anchors.fill: parent
                    onTapped: QueueRows.remove(row.index)
                    QlmIcon { asset: "assets/icons/lists/remove-circle.svg"; size: 24; color: Theme.danger; y: 8 }
                    QlmToolTip { text: Qlm.tr("Remove"); shown: remove.hovered }
                }
            }
            TrackArtwork {
                anchors.verticalCenter: parent.verticalCenter
                artworkId: row.artworkId
                size: 48
                radius: 10
                isCurrent: row.isCurrent
                isPlaying: row.isCurrent && row.playing
            }
            Item { width: 12; height: 1 }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 39 - 48 - 12 - 36
                spacing: 2
                LibraryText { width: parent.width; source: row.title; style: "rowTitle"; color: row.isCurrent ? Theme.accent : Theme.textPrimary }
                LibraryText { width: parent.width; source: row.artist; style: "rowDetail" }
            }
            Item {
                objectName: "queueRowHandle"
                width: 36
                height: 36
                anchors.verticalCenter: parent.verticalCenter
                QlmIcon { anchors.centerIn: parent; asset: "assets/icons/lists/drag.svg"; size: 22; color: Theme.textSecondary }
                DragHandler {
                    id: drag
                    target: body
                    xAxis.enabled: false
                    cursorShape: Qt.ClosedHandCursor
                    onActiveChanged: {
                        if (active) {
                            row.reorder.begin(row.index)
                            return
                        }
                        body.y = 0
                        row.reorder.finish()
                    }
                }
                HoverHandler { cursorShape: Qt.OpenHandCursor }
            }
        }
    }
    RowDivider {
        objectName: "queueRowDivider"
        visible: !row.lastRow
        indent: 115
    }
}

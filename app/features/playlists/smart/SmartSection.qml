pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// One smart list in the overview: its title with "Show All", then a strip of grid cards (lists at
// odd places) or of list cards stacked in columns of up to three.
Column {
    id: block

    property var section
    readonly property int rows: section.rows
    readonly property real columnWidth: Math.max(240, Math.min(420, width * 0.45))

    spacing: 10

    Item {
        x: 16
        width: block.width - 32
        height: 32
        QlmText {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - showAll.width - 8
            horizontalAlignment: Text.AlignLeft
            text: block.section.title
            style: "sectionTitle"
        }
        Pressable {
            id: showAll
            objectName: "showAll"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: showAllText.implicitWidth + 24
            height: 28
            Accessible.role: Accessible.Button
            Accessible.name: showAllText.text
            onTapped: SmartPlaylists.showAll(block.section.list)
            Rectangle { anchors.fill: parent; radius: 14; color: Theme.accentTint }
            QlmText { id: showAllText; anchors.centerIn: parent; text: Qlm.tr("Show All"); style: "listHeader"; color: Theme.accent }
        }
    }
    ListView {
        id: strip
        width: block.width
        height: block.section.grid ? 110 + 42 * Theme.textScale : block.rows * 70 + (block.rows - 1) * 12
        orientation: ListView.Horizontal
        leftMargin: 16
        rightMargin: 16
        spacing: 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Grid sections: one card per track; list sections: one column per `rows` tracks.
        model: block.section.grid ? block.section.cards.length : Math.ceil(block.section.cards.length / block.rows)
        delegate: block.section.grid ? gridCard : listColumn
        WheelHandler {
            orientation: Qt.Vertical | Qt.Horizontal
            onWheel: (event) => strip.flick((event.angleDelta.y + event.angleDelta.x) * 8, 0)
        }
    }
    Component {
        id: gridCard
        Pressable {
            id: card
            required property int index
            readonly property var track: block.section.cards[index]
            readonly property bool current: track.id === SmartPlaylists.currentId
            width: 100
            height: strip.height
            Accessible.role: Accessible.Button
            Accessible.name: track.title
            onTapped: SmartPlaylists.play(block.section.list, index)
            Column {
                spacing: 4
                TrackArtwork {
                    artworkId: card.track.artworkId
                    size: 100
                    radius: 14
                    isCurrent: card.current
                    isPlaying: SmartPlaylists.playing
                }
                LibraryText { width: 100; source: card.track.title; style: "chip"
                          color: card.current ? Theme.accent : Theme.textPrimary }
                LibraryText { width: 100; source: card.track.artist; style: "rowDetail" }
            }
        }
    }
    Component {
        id: listColumn
        Column {
            id: column
            required property int index
            width: block.columnWidth
            spacing: 12
            Repeater {
                model: block.rows
                delegate: Item {
                    id: place
                    required property int index
                    readonly property int position: column.index * block.rows + index
                    readonly property bool filled: position < block.section.cards.length
                    readonly property var track: filled ? block.section.cards[position] : ({})
                    readonly property bool current: filled && track.id === SmartPlaylists.currentId
                    width: column.width
                    height: 70
                    Pressable {
                        anchors.fill: parent
                        visible: place.filled
                        Accessible.role: Accessible.Button
                        Accessible.name: place.track.title || ""
                        onTapped: SmartPlaylists.play(block.section.list, place.position)
                        Rectangle { anchors.fill: parent; radius: 16; color: Theme.cardBackground }
                        Row {
                            x: 11
                            width: parent.width - 22
                            height: parent.height
                            spacing: 10
                            TrackArtwork {
                                anchors.verticalCenter: parent.verticalCenter
                                artworkId: place.track.artworkId || ""
                                size: 48
                                radius: 10
                                isCurrent: place.current
                                isPlaying: SmartPlaylists.playing
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 58 - duration.width - 10
                                LibraryText { width: parent.width; source: place.track.title || ""; style: "rowDetail"
                                          color: place.current ? Theme.accent : Theme.textPrimary }
                                LibraryText { width: parent.width; source: place.track.artist || ""; style: "rowDetail" }
                            }
                            Row {
                                id: duration
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 3
                                QlmIcon { anchors.verticalCenter: parent.verticalCenter; asset: "assets/icons/duration_icon.png"; size: 11; color: Theme.textSecondary }
                                QlmText { text: place.track.duration || ""; style: "meta" }
                            }
                        }
                    }
                }
            }
        }
    }
}

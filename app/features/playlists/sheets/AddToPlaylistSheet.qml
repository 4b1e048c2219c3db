pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// The add-to-playlist sheet: what is being added, "New Playlist", a search once there are many
// playlists, and the playlists with how many of the tracks each holds. Its rules live in `state`.
QlmSheet {
    id: sheet
    objectName: "addToPlaylistSheet"

    property AddToPlaylistState state

    maxWidth: 580
    onFinished: {
        if (state) state.close()
        destroy()
    }
    Connections {
        target: sheet.state
        function onClosed() { if (sheet.opened) sheet.dismiss() }
    }

    Column {
        id: content
        x: 16
        width: sheet.width - 32
        topPadding: 12
        bottomPadding: 20
        spacing: 12

        SheetHeader { width: content.width; title: Qlm.tr("Add to Playlist") }

        SheetCard {  // the songs card
            id: songsCard
            width: content.width
            height: 72
            radius: 16
            readonly property var songs: sheet.state ? sheet.state.songs : ({})
            readonly property bool single: sheet.state !== null && sheet.state.trackCount === 1
            Row {
                x: 12
                width: parent.width - 24
                height: parent.height
                spacing: 12
                TrackArtwork {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: songsCard.single
                    artworkId: songsCard.songs.artworkId || ""
                    size: 48
                    radius: 8
                }
                ArtworkTripleTile {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !songsCard.single
                    artworkIds: songsCard.songs.artworkIds || []
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 60
                    spacing: 2
                    LibraryText {
                        width: parent.width
                        source: songsCard.songs.title || ""
                        weight: 500
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                    }
                    QlmText {
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        text: songsCard.single ? (songsCard.songs.artist || "")
                                                          : (songsCard.songs.detail || "")
                        style: "rowDetail"
                    }
                }
            }
        }

        SheetCard {  // "New Playlist"
            width: content.width
            height: 56
            radius: 16
            Pressable {
                objectName: "newPlaylistEntry"
                anchors.fill: parent
                Accessible.role: Accessible.Button
                Accessible.name: Qlm.tr("New Playlist")
                onTapped: sheet.state.newPlaylist()
                Row {
                    x: 12
                    height: parent.height
                    spacing: 12
                    IconTile { anchors.verticalCenter: parent.verticalCenter; icon: "assets/icons/add.svg" }
                    QlmText { anchors.verticalCenter: parent.verticalCenter; text: Qlm.tr("New Playlist"); style: "rowTitle" }
                }
            }
        }

        SearchCapsule {
            width: content.width
            visible: sheet.state !== null && sheet.state.searchShown
            onTextChanged: sheet.state.search = text
        }

        QlmText {
            width: content.width
            visible: sheet.state !== null && sheet.state.rows.length === 0
            horizontalAlignment: Text.AlignHCenter
            topPadding: 16
            bottomPadding: 16
            text: Qlm.tr("No Playlists")
            style: "body"
            color: Theme.textSecondary
        }
        SheetCard {
            width: content.width
            visible: sheet.state !== null && sheet.state.rows.length > 0
            height: rows.implicitHeight
            radius: 16
            Column {
                id: rows
                width: parent.width
                Repeater {
                    id: rowRepeater
                    model: sheet.state ? sheet.state.rows : []
                    delegate: Pressable {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "playlistChoice"
                        width: rows.width
                        height: 64
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.name
                        onTapped: sheet.state.addTo(modelData.id)
                        Row {
                            x: 12
                            width: parent.width - 24
                            height: parent.height
                            spacing: 12
                            ArtworkTripleTile {
                                anchors.verticalCenter: parent.verticalCenter
                                artworkIds: row.modelData.artworkIds
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 60 - (check.visible ? 34 : 0)
                                spacing: 2
                                LibraryText {
                                    width: parent.width
                                    source: row.modelData.name
                                    style: "rowTitle"
                                }
                                QlmText {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignLeft
                                    text: row.modelData.subtitle
                                    style: "rowDetail"
                                }
                            }
                            QlmIcon {
                                id: check
                                objectName: "allInMark"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: row.modelData.allIn
                                asset: "check-circle"
                                size: 22
                                color: Theme.accent
                            }
                        }
                        RowDivider { visible: row.index < rowRepeater.count - 1; indent: 72 }
                    }
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The playlists segment: the search, the Favorite row, "MY PLAYLISTS" and one row per playlist,
// or, with no playlist and no favourite, the invitation to create one.
Item {
    id: overview

    LibrarySearchHeader {
        id: search
        visible: Playlists.anything
        anchors.left: parent.left
        anchors.right: parent.right
        onTextChanged: Playlists.search = text
    }
    Pressable {  // the empty view: a tap anywhere creates a playlist
        objectName: "emptyPlaylists"
        anchors.fill: parent
        visible: !Playlists.anything
        Accessible.role: Accessible.Button
        Accessible.name: Qlm.tr("No Playlists")
        onTapped: Playlists.createPlaylist()
        Column {
            anchors.centerIn: parent
            width: parent.width - 48
            QlmText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: Qlm.tr("No Playlists")
                style: "rowTitle"
                lineHeight: 1.4
            }
            QlmText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.StyledText
                // Every "+" of the translated text in the accent colour.
                text: Qlm.tr("Tap + to create a playlist.").split("+")
                          .map((piece) => piece.replace(/&/g, "&amp;").replace(/</g, "&lt;"))
                          .join("<font color=\"" + Theme.accent + "\">+</font>")
                style: "rowTitle"
                lineHeight: 1.4
                wrapMode: Text.Wrap
            }
        }
    }
    ListView {
        id: list
        objectName: "playlistList"
        visible: Playlists.anything
        anchors.top: search.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: Playlists.rows
        ScrollBar.vertical: ListScrollBar {}
        header: Column {
            width: list.width
            LibraryRow {
                objectName: "favoriteRow"
                visible: Playlists.favoriteShown
                width: parent.width
                name: Qlm.tr("Favorite")
                trackCount: Playlists.favoriteRow.trackCount
                durationText: Playlists.favoriteRow.durationText
                artworkIds: Playlists.favoriteRow.artworkIds
                showDivider: false
                onTapped: Playlists.favoritesOpen.value = true
            }
            QlmText {
                objectName: "myPlaylistsHeading"
                visible: Playlists.rows.length > 0
                x: 16
                width: parent.width - 32
                topPadding: 16
                bottomPadding: 6
                horizontalAlignment: Text.AlignLeft
                text: Qlm.tr("MY PLAYLISTS")
                style: "listHeader"
            }
        }
        footer: Item { width: 1; height: 100 }
        delegate: LibraryRow {
            id: row
            required property var modelData
            required property int index
            objectName: "playlistRow"
            width: ListView.view.width
            name: modelData.name
            trackCount: modelData.trackCount
            durationText: modelData.durationText
            artworkIds: modelData.artworkIds
            showDivider: index < list.count - 1
            onTapped: Playlists.openPlaylistId.value = modelData.id
            onSecondaryTapped: (anchor) => rowMenu.openFor(modelData.id, anchor)
            trailing: [
                TrackMenuButton {
                    id: more
                    objectName: "playlistMoreButton"
                    width: 36
                    height: 36
                    onTapped: rowMenu.openFor(row.modelData.id, Kit.anchorRectOf(more))
                }
            ]
        }
    }
    QlmMenu {
        id: rowMenu
        property string playlistId
        function openFor(id, anchor) {
            playlistId = id
            entries = Playlists.rowMenu()
            openAt(anchor)
        }
        onFinished: (value) => {
            if (!Playlists.playlistExists(playlistId)) return
            if (value === "rename") Playlists.renamePlaylist(playlistId)
            else if (value === "delete") Playlists.deletePlaylist(playlistId)
        }
    }
}

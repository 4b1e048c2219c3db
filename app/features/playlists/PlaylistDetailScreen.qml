import QtQuick
import Quilmera

// One playlist's tracks in a track list page: add through the track picker, remove, and drag in
// the playlist's own order. When the playlist goes away the section returns to the overview.
Item {
    id: detail
    objectName: "playlistDetail"

    property string playlistId
    readonly property bool exists: Playlists.rows !== null && Playlists.playlistExists(playlistId)

    onExistsChanged: if (!exists) Qt.callLater(() => Playlists.openPlaylistId.value = undefined)
    Component.onCompleted: if (!exists) Qt.callLater(() => Playlists.openPlaylistId.value = undefined)

    TrackListPage {
        anchors.fill: parent
        visible: detail.exists
        title: Playlists.rows !== null ? Playlists.playlistName(detail.playlistId) : ""
        kind: 1
        source: Playlists.playlistTracks(detail.playlistId)
        canDelete: true
        backAction: () => Playlists.openPlaylistId.value = undefined
        removeAction: (trackId) => Playlists.removeFromPlaylist(detail.playlistId, trackId)
        reorderAction: (from, to) => Playlists.movePlaylistEntry(detail.playlistId, from, to)
        actions: [
            HeaderButton {
                objectName: "addTracksButton"
                icon: "assets/icons/add.svg"
                tooltip: Qlm.tr("Add Tracks")
                onPressed: Playlists.addTracks(detail.playlistId)
            }
        ]
        emptyView: Component {
            QlmText {
                text: Qlm.tr("Empty playlist — add tracks from Tracks.")
                style: "body"
                color: Theme.textSecondary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
            }
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The playlists section: an open playlist, the favourites or an open smart list when one is
// chosen; otherwise the toolbar, the segment pills and the segment: the playlists with the
// Favorite row, the smart lists, or the statistics. Rules live in the `Playlists` singleton.
Item {
    id: screen
    objectName: "playlistsScreen"

    readonly property var openId: Playlists.openPlaylistId.value
    readonly property bool favoritesOpen: Playlists.favoritesOpen.value === true
    readonly property var openSmart: Playlists.openSmartList.value
    readonly property int segment: Playlists.segment.value
    readonly property bool overview: openId === undefined && !favoritesOpen && openSmart === undefined
    readonly property list<string> titles: [Qlm.tr("Playlist"), Qlm.tr("Smart Playlists"), Qlm.tr("Statistics")]

    Component.onCompleted: Playlists.search = ""

    Item {
        anchors.fill: parent
        visible: screen.overview

        SectionToolbar {
            id: toolbar
            anchors.left: parent.left
            anchors.right: parent.right
            title: screen.titles[screen.segment]
            trailing: [
                HeaderButton {
                    objectName: "newPlaylistButton"
                    visible: screen.segment === 0
                    icon: "assets/icons/add.svg"
                    tooltip: Qlm.tr("New playlist")
                    onPressed: Playlists.createPlaylist()
                }
            ]
        }
        SegmentPills {
            id: pills
            objectName: "playlistSegments"
            anchors.top: toolbar.bottom
            anchors.topMargin: 12
            anchors.horizontalCenter: parent.horizontalCenter
            width: 300
            segments: [{value: 0, label: Qlm.tr("Playlist")}, {value: 1, label: Qlm.tr("Smart")},
                       {value: 2, label: Qlm.tr("Statistics")}]
            selected: screen.segment
            onChosen: (value) => Playlists.segment.value = value
        }
        Item {
            anchors.top: pills.bottom
            anchors.topMargin: 8
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            PlaylistOverview {
                anchors.fill: parent
                visible: screen.segment === 0
            }
            Loader {
                anchors.fill: parent
                active: screen.segment === 1
                sourceComponent: SmartPlaylistsScreen {}
            }
            Loader {  // made anew each time, so the period and metric start over
                anchors.fill: parent
                active: screen.segment === 2
                sourceComponent: StatisticsScreen {}
            }
        }
    }
    Repeater {
        // A page of its own per playlist, so search, selection and scroll never carry over.
        model: screen.openId !== undefined ? [screen.openId] : []
        delegate: PlaylistDetailScreen {
            required property string modelData
            width: screen.width
            height: screen.height
            playlistId: modelData
        }
    }
    Loader {
        anchors.fill: parent
        active: screen.openId === undefined && screen.favoritesOpen
        sourceComponent: TrackListPage {
            title: Qlm.tr("Favorite")
            kind: 2
            source: Playlists.favoriteTracks
            canDelete: true
            backAction: () => Playlists.favoritesOpen.value = false
            reorderAction: (from, to) => Playlists.moveFavorite(from, to)
            emptyView: Component {
                QlmText { text: Qlm.tr("No favorites yet."); style: "rowTitle"; color: Theme.textSecondary
                          horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            }
        }
    }
    Repeater {
        model: screen.openId === undefined && !screen.favoritesOpen && screen.openSmart !== undefined
               ? [screen.openSmart] : []
        delegate: TrackListPage {
            required property int modelData
            width: screen.width
            height: screen.height
            title: SmartPlaylists.title(modelData)
            kind: 6
            source: SmartPlaylists.source(modelData)
            canDelete: false
            backAction: () => Playlists.openSmartList.value = undefined
            emptyView: Component {
                QlmText { text: Qlm.tr("No Tracks"); style: "rowTitle"; color: Theme.textSecondary
                          horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
            }
        }
    }
}

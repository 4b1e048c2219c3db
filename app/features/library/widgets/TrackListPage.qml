import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The body of every list of library tracks: the toolbar with the sort button, the shuffle and
// search row, the sorted (and while searching, filtered) rows, and the recent-searches and
// no-results panels. Callers give the kind and the tracks' source.
//   TrackListPage { title: Qlm.tr("Tracks"); kind: 0; source: Library.allTracks }
Item {
    id: page

    property string title
    property alias kind: controller.kind
    property alias source: controller.source
    property Component header
    property Component emptyView: Component { EmptyTracksView {} }
    readonly property TrackListPageController controller: controller

    TrackListPageController {
        id: controller
        onShowRow: (row, onlyIfHidden) => list.showRow(row, onlyIfHidden)
    }

    SectionToolbar {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        title: page.title
        trailing: [
            SortMenuButton {
                objectName: "sortButton"
                visible: !controller.empty
                sort: controller.sort
            }
        ]
    }
    Item {
        id: searchRow
        visible: !controller.empty
        anchors.top: toolbar.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: visible ? 48 : 0

        ListSearchBar {
            id: search
            objectName: "searchField"
            anchors.fill: parent
            visible: controller.searching
            hint: Qlm.tr("Tracks, artists, albums")
            cancellable: true
            onTextChanged: controller.query = text
            onSubmitted: controller.rememberQuery()
            onCancelled: controller.stopSearching()
            onVisibleChanged: if (visible) focusField()
            Connections {
                target: controller
                function onQueryChanged() { if (search.text !== controller.query) search.text = controller.query }
            }
        }
        GlassPill {
            id: shuffle
            visible: !controller.searching
            anchors.left: parent.left
            anchors.right: searchPill.left
            anchors.rightMargin: 8
            height: 48
            onTapped: controller.shuffle()
            Row {
                spacing: 6
                QlmText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Qlm.tr("Shuffle")
                    size: 17
                    weight: 500
                    color: Theme.accent
                }
                QlmIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    asset: "assets/icons/shuffle_all.png"
                    size: 20
                    color: Theme.accent
                    mirror: L10n.isRtl
                }
            }
        }
        GlassPill {
            id: searchPill
            objectName: "searchButton"
            visible: !controller.searching
            anchors.right: parent.right
            width: 48
            height: 48
            tooltip: Qlm.tr("Search")
            onTapped: controller.searching = true
            QlmIcon { asset: "assets/icons/lists/search.svg"; size: 18; color: Theme.accent }
        }
    }
    Loader {
        id: headerSlot
        anchors.top: searchRow.bottom
        anchors.topMargin: controller.empty ? 0 : 6
        anchors.left: parent.left
        anchors.right: parent.right
        height: item ? item.implicitHeight : 0  // a Loader keeps its last item's height otherwise
        sourceComponent: page.header
    }
    Item {
        id: body
        anchors.top: headerSlot.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        // A large list gets its first order on a worker; a spinner stands in for its rows meanwhile.
        readonly property bool awaitingFirstOrder: controller.model.sorting && controller.model.count === 0

        TrackListView {
            id: list
            anchors.fill: parent
            visible: !controller.empty && !body.awaitingFirstOrder
            page: controller
        }
        BusyIndicator {
            anchors.centerIn: parent
            running: body.awaitingFirstOrder
            visible: running
        }
        Loader {
            anchors.fill: parent
            active: controller.searching && controller.query.trim() === ""
                    && controller.recentSearches.entries.length > 0
            sourceComponent: RecentSearchesPanel { page: controller }
        }
        Loader {
            anchors.fill: parent
            active: controller.searching && controller.query.trim() !== "" && list.count === 0
            sourceComponent: NoResultsPanel {}
        }
        Loader {
            anchors.fill: parent
            active: controller.empty
            sourceComponent: page.emptyView
        }
    }
}

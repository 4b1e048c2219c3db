import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The body of every list of library tracks: the toolbar with the select and sort buttons, the
// shuffle and search row, the sorted (and while searching, filtered) rows, the recent-searches and
// no-results panels, and in selection mode the selection bar. Callers give the kind, the tracks'
// source and what the list allows.
//   TrackListPage { title: Qlm.tr("Tracks"); kind: 0; source: Library.allTracks; canDelete: true }
//   TrackListPage { ...; backAction: () => close(); removeAction: (id) => playlist.remove(id) }
Item {
    id: page

    property string title
    property alias kind: controller.kind
    property alias source: controller.source
    property alias canDelete: controller.canDelete
    /// Given, a back button stands in the toolbar.
    property var backAction: null
    /// Given (a function of a track id), the list removes tracks itself: "Remove from playlist".
    property var removeAction: null
    /// Given (a function of the old and the new index in the caller's order), rows can be dragged.
    property var reorderAction: null
    /// Further toolbar buttons of the caller.
    property list<Item> actions
    property Component header
    property Component emptyView: Component { EmptyTracksView {} }
    readonly property TrackListPageController controller: controller
    readonly property bool selecting: controller.selection.active

    TrackListPageController {
        id: controller
        hasRemove: page.removeAction !== null
        hasReorder: page.reorderAction !== null
        onShowRow: (row, onlyIfHidden) => list.showRow(row, onlyIfHidden)
        onRemoveRequested: (trackId) => page.removeAction(trackId)
        onReorderRequested: (from, to) => page.reorderAction(from, to)
    }

    SectionToolbar {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        title: page.title
        leading: [
            HeaderButtonGroup {
                ToolbarBackButton {
                    visible: page.backAction !== null
                    onPressed: page.backAction()
                }
                HeaderButton {
                    objectName: "selectButton"
                    visible: !controller.empty
                    icon: page.selecting ? "close" : "check"
                    tooltip: page.selecting ? Qlm.tr("Cancel") : Qlm.tr("Select")
                    onPressed: controller.selection.setActive(!page.selecting)
                }
            }
        ]
        trailing: [
            // In selection mode select-all, otherwise the caller's actions; then the sort button.
            HeaderButtonGroup {
                id: trailingGroup
                SelectAllButton {
                    visible: page.selecting && !controller.empty
                    selection: controller.selection
                    shownCount: controller.model.count
                }
                SortMenuButton {
                    id: sortButton
                    objectName: "sortButton"
                    // Lists that keep their own order (smart lists) offer no sort.
                    visible: !controller.empty && controller.sort !== null && controller.sort.offeredFields.length > 0
                    sort: controller.sort
                }
                Component.onCompleted: {
                    for (let i = 0; i < page.actions.length; ++i) {
                        const action = page.actions[i]
                        action.parent = trailingGroup.buttonRow
                        action.visible = Qt.binding(() => !page.selecting)
                    }
                    // A row lays out its children in order: the sort button goes back to the end.
                    // (Item.stackBefore is not callable from QML in Qt 6.4.)
                    if (page.actions.length > 0) {
                        sortButton.parent = null
                        sortButton.parent = trailingGroup.buttonRow
                    }
                }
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
                    style: "headerTitle"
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
        Loader {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            active: page.selecting && !controller.empty
            sourceComponent: SelectionBar { selection: controller.selection }
        }
    }
}

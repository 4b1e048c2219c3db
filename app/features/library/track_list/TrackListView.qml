import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The scrolling rows of a track list page, built lazily, with the track count as footer, the
// fast scroll bar beyond 30 tracks (a plain scroll bar up to 30), the rows' menus, and dragging
// rows to a new place while the page allows it.
// No "ComponentBehavior: Bound" here: Qt 6.4's list view cannot create a bound footer
// ("Component is not ready"), so the count would never show.
Item {
    id: view

    required property TrackListPageController page
    readonly property alias count: list.count
    readonly property alias list: list

    /// The rows and the footer, exactly (a list view estimates the rows it has not built).
    readonly property real contentExtent: list.count * ListRows.pitch + (list.footerItem ? list.footerItem.height : 0)

    // Brings a row into view, one third down (ListRows says where).
    function showRow(index, onlyIfHidden) {
        const to = ListRows.scrollTarget(index, onlyIfHidden, list.originY, list.contentY, list.height, list.contentHeight)
        if (to === undefined) return
        scroller.to = to
        scroller.restart()
    }

    // Puts the list `offset` pixels from its top. The view only estimates where rows it has not
    // built stand, so the row is placed by index and the rest of the way added.
    function jumpTo(offset) {
        if (offset >= contentExtent - list.height) {
            list.positionViewAtEnd()
            return
        }
        const index = Math.floor(offset / ListRows.pitch)
        list.positionViewAtIndex(index, ListView.Beginning)
        list.contentY += offset - index * ListRows.pitch
    }

    // Rows that a query picks out start at the top: the view would keep its old offset, past them.
    Connections {
        target: view.page.model
        function onRowsFiltered() {
            scroller.stop()
            list.positionViewAtBeginning()
        }
    }

    ListView {
        id: list
        objectName: "trackList"

        anchors.fill: parent
        model: view.page.model
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        cacheBuffer: 320
        ScrollBar.vertical: ListScrollBar { visible: list.count <= 30 }

        NumberAnimation {
            id: scroller
            target: list
            property: "contentY"
            duration: 350
            easing.type: Easing.OutCubic
            // Rows that came or went on the way leave the target outside the list: never stop there.
            onFinished: list.returnToBounds()
        }

        delegate: TrackRow {
            id: row
            width: ListView.view.width
            page: view.page
            showDivider: index < list.count - 1
            reorderable: view.page.reorderAllowed
            lifted: reorder.from === index
            z: lifted ? 2 : 1
            transform: Translate { y: row.shift }
            inSight: ListRows.inSight(y + shift, height, list.contentY, list.height)
            onTapped: view.page.play(index)
            onMenuRequested: (trackId, anchor) => {
                menu.trackId = trackId
                menu.entries = view.page.menuEntries(trackId)
                menu.openAt(anchor)
            }
            onCardsRequested: (trackId, anchor) => cards.show(trackId, view.page.menuCards(trackId), anchor)
            onSelectionMenuRequested: (anchor) => {
                const entries = view.page.selection.menuEntries()
                if (entries.length === 0) return
                selectionMenu.entries = entries
                selectionMenu.openAt(anchor)
            }
            onYChanged: if (drag.active) reorder.follow(y - restY)

            readonly property real restY: list.originY + index * ListRows.pitch
            /// How far the row stands aside while another is dragged past it.
            readonly property real shift: reorder.shiftOf(row.index, reorder.from, reorder.to)

            // A press and a drag move the row at once; where it is let go it stays.
            DragHandler {
                id: drag
                enabled: row.reorderable
                target: row
                xAxis.enabled: false
                grabPermissions: PointerHandler.CanTakeOverFromAnything
                onActiveChanged: {
                    if (active) {
                        reorder.begin(row.index)
                        return
                    }
                    row.y = row.restY
                    reorder.finish()
                }
            }
        }
        footer: Item {
            width: ListView.view.width
            height: 50 + pill.height + 100
            visible: ListRows.inSight(y, height, list.contentY, list.height)
            Rectangle {
                id: pill
                anchors.horizontalCenter: parent.horizontalCenter
                y: 50
                width: footerText.implicitWidth + 24
                height: footerText.implicitHeight + 12
                radius: height / 2
                color: Theme.cardBackground
                QlmText {
                    id: footerText
                    anchors.centerIn: parent
                    text: Qlm.tr("Total Tracks: %@", [list.count])
                    style: "listHeader"
                }
            }
        }
    }
    Loader {
        anchors.fill: list
        active: list.count > 30
        sourceComponent: FastScrollBar {
            list: view.list
            itemCount: view.count
            contentExtent: view.contentExtent
            jumpTo: (offset) => view.jumpTo(offset)
            labelFor: (index) => view.page.model.scrollLabelAt(index)
        }
    }
    RowReorder {
        id: reorder
        pitch: ListRows.pitch
        count: list.count
        onMoved: (from, to) => view.page.reorder(from, to)
    }
    QlmMenu {
        id: menu
        property string trackId
        onFinished: (value) => { if (value !== undefined) view.page.runTrackAction(trackId, value) }
    }
    TrackMenuPopover {
        id: cards
        onFinished: (value) => { if (value !== undefined) view.page.runTrackAction(trackId, value) }
    }
    QlmMenu {
        id: selectionMenu
        onFinished: (value) => { if (value !== undefined) view.page.selection.choose(value) }
    }
}

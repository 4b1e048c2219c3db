pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The queue beside the content: jump to an item, remove one, drag one by its handle, clear the
// rest. The list opens with the current item as its third row and follows it.
Rectangle {
    id: panel
    objectName: "queuePanel"

    width: 360
    color: Theme.sheet

    Rectangle {  // hairline on the start side
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: 0.5
        color: Theme.separator
    }
    Item {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        height: 52

        Pressable {
            id: close
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            onTapped: ShellState.queuePanelVisible.value = false
            QlmIcon { anchors.centerIn: parent; asset: "assets/icons/dismiss_icon.png"; size: 22; color: Theme.accent }
            QlmToolTip { text: Qlm.tr("Close"); shown: close.hovered }
        }
        Row {
            anchors.centerIn: parent
            spacing: 8
            FixedTextSize {
                anchors.verticalCenter: parent.verticalCenter
                QlmText {
                    style: "headerTitle"
                    text: QueueRows.inQueueMode ? Qlm.tr("In Queue") : Qlm.tr("Tracks")
                }
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                height: Math.max(22, badge.implicitHeight + 6)
                width: badge.implicitWidth + 16
                radius: height / 2
                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)
                QlmText { id: badge; anchors.centerIn: parent; style: "listHeader"; color: Theme.accent; text: QueueRows.count }
            }
        }
        Pressable {
            objectName: "queueClearAll"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: clearText.implicitWidth + 16
            height: 40
            enabled: QueueRows.canClear
            opacity: QueueRows.canClear ? 1 : 0.4
            onTapped: QueueRows.clearAll()
            QlmText { id: clearText; anchors.centerIn: parent; text: Qlm.tr("Clear All"); style: "chip"; color: Theme.accent }
        }
    }
    QlmText {
        anchors.centerIn: parent
        visible: QueueRows.count === 0
        style: "rowDetail"
        text: Qlm.tr("Queue is empty")
    }
    ListView {
        id: list
        objectName: "queueList"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        topMargin: 6
        bottomMargin: 6
        clip: true
        visible: QueueRows.count > 0
        model: QueueRows
        // Rows are made only as they come into view, never half-built ahead of it: a row still
        // being built when another row goes keeps its old place in the view, which then gives it
        // up at a place the list no longer has.
        cacheBuffer: 0
        ScrollBar.vertical: ListScrollBar {}
        // Each opening starts from the current item, shown as the third row. The view places it
        // itself: an offset set before it has laid its rows out is lost in the first layout.
        function showCurrent() {
            follow.stop()
            positionViewAtIndex(Math.max(0, QueueRows.currentIndex - 2), ListView.Beginning)
        }
        Component.onCompleted: Qt.callLater(showCurrent)
        Connections {
            target: panel
            function onVisibleChanged() { if (panel.visible) Qt.callLater(list.showCurrent) }
        }

        Connections {
            target: QueueRows
            // Only while the list is on screen: an animation started while it is hidden would
            // run on from stale sizes and undo the opening's position.
            function onCurrentIndexChanged() {
                if (QueueRows.currentIndex < 0 || !panel.visible) return
                const to = RowScroll.asRow(list, QueueRows.currentIndex, rowReorder.pitch, 2)
                if (to === undefined) return
                follow.to = to
                follow.restart()
            }
            function onRowsRemoved() { Qt.callLater(list.keepWithinRows) }
        }
        NumberAnimation { id: follow; target: list; property: "contentY"; duration: 250; easing.type: Easing.OutCubic }
        // Rows that go can leave the view beyond the ones left (all but the current one cleared
        // while scrolled down): it comes back within them, as it would after a drag.
        function keepWithinRows() {
            if (follow.running || !panel.visible) return
            const to = RowScroll.withinBounds(list, rowReorder.pitch)
            if (to !== undefined && to !== contentY) contentY = to
        }

        delegate: QueueRow {
            width: list.width
            lastRow: index === list.count - 1
            playing: Player.status.playing
            reorder: rowReorder
        }
    }
    RowReorder {
        id: rowReorder
        pitch: 56.5
        count: QueueRows.count
        onMoved: (from, to) => QueueRows.move(from, to)
    }
}

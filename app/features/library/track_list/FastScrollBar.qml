import QtQuick
import Quilmera

// The fast scroll bar over a long list: a thumb at the end edge that shows when the list scrolls
// and fades out 2.5 s later; dragging it jumps the list and shows the label of the row under it.
// Lay it over the list it scrolls.
//   FastScrollBar { anchors.fill: list; list: list; itemCount: n; labelFor: (i) => model.scrollLabelAt(i) }
Item {
    id: bar

    required property Flickable list
    property int itemCount: 0
    property var labelFor: (index) => ""
    /// The list's whole height; a list that knows it exactly (fixed rows) gives it, since a list
    /// view only estimates the height of rows it has not built yet.
    property real contentExtent: list.contentHeight
    readonly property real maxOffset: Math.max(0, contentExtent - list.height)
    /// Moves the list to `offset` from its top; a list of fixed rows places them exactly itself.
    property var jumpTo: (offset) => { list.contentY = list.originY + offset }

    FastScrollState {
        id: state
        itemCount: bar.itemCount
        track: bar.height - thumbHeight
    }
    Connections {
        target: bar.list
        function onContentYChanged() { state.scrolled(bar.list.contentY - bar.list.originY, bar.maxOffset) }
    }

    Item {
        id: thumb
        objectName: "fastScrollThumb"
        anchors.right: parent.right
        y: state.fraction * state.track
        width: 26
        height: state.thumbHeight
        opacity: state.shown ? 1 : 0
        enabled: state.shown
        Behavior on opacity { NumberAnimation { duration: 250 } }

        QlmIcon {
            anchors.centerIn: parent
            asset: "assets/icons/fast_scroll.png"
            size: 26
            color: Theme.accent
            mirror: L10n.isRtl
        }
        HoverHandler {
            cursorShape: Qt.OpenHandCursor
            onHoveredChanged: state.setHovering(hovered)
        }
        DragHandler {
            target: null
            xAxis.enabled: false
            cursorShape: Qt.ClosedHandCursor
            grabPermissions: PointerHandler.CanTakeOverFromAnything
            onActiveChanged: active ? state.startDrag() : state.endDrag()
            // The distance from the press: Qt 6.4 keeps no translation for a handler without a target.
            onCentroidChanged: {
                if (!active) return
                const dragged = centroid.scenePosition.y - centroid.scenePressPosition.y
                bar.jumpTo(state.dragTo(dragged) * bar.maxOffset)
            }
        }
    }
    Rectangle {
        id: bubble
        objectName: "fastScrollBubble"
        visible: state.dragging && bar.itemCount > 0
        anchors.right: parent.right
        anchors.rightMargin: 36
        y: state.fraction * state.track
        height: 40
        width: Math.max(40, label.implicitWidth + 24)
        radius: 20
        color: Theme.accent
        QlmText {
            id: label
            anchors.centerIn: parent
            text: bubble.visible ? bar.labelFor(state.index) : ""
            size: 14
            weight: 600
            color: Theme.readableForeground(Theme.accent)
        }
    }
}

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
    readonly property real maxOffset: Math.max(0, list.contentHeight - list.height)

    FastScrollState {
        id: state
        itemCount: bar.itemCount
        track: bar.height - FastScrollState.kThumbHeight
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
        height: 40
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
            onTranslationChanged: {
                if (active) bar.list.contentY = bar.list.originY + state.dragTo(translation.y) * bar.maxOffset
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

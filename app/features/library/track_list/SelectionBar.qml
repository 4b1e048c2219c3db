import QtQuick
import Quilmera

// The bar along the bottom of a list in selection mode: add to playlist, add to queue and share
// at the start, the number chosen in the middle, delete (or remove from playlist) at the end.
// With nothing chosen the pills are dimmed and do nothing. It takes every press: nothing under it
// sees one.
Item {
    id: bar
    objectName: "selectionBar"

    required property TrackListSelection selection
    readonly property bool anyChosen: selection.chosenCount > 0

    implicitHeight: 60

    MouseArea {  // the bar floats over the rows
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: (wheel) => wheel.accepted = true
    }
    FrostedFill {  // opaque: no row under the bar shows through it
        objectName: "selectionBarFill"
        anchors.fill: parent
        tint: Theme.sidebarBackground
        strength: 0.9
    }
    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 0.5
        color: Theme.separator
    }
    Row {
        id: start
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        // Scaled down when the bar is short of room, the count keeping its own.
        scale: Math.min(1, (bar.width / 2 - count.implicitWidth / 2 - 24) / Math.max(1, implicitWidth))
        transformOrigin: L10n.isRtl ? Item.Right : Item.Left

        SelectionPill {
            visible: bar.selection.canAddToPlaylist
            objectName: "selectionAddToPlaylist"
            enabledLook: bar.anyChosen
            label: Qlm.tr("Add to playlist")
            icon: "assets/icons/lists/playlist-add.svg"
            onTapped: bar.selection.addToPlaylist()
        }
        SelectionPill {
            objectName: "selectionQueue"
            enabledLook: bar.anyChosen
            label: Qlm.tr("Add to queue")
            icon: "assets/icons/lists/playlist-play.svg"
            onTapped: bar.selection.queue()
        }
        SelectionPill {
            objectName: "selectionShare"
            enabledLook: bar.anyChosen
            label: Qlm.tr("Share")
            icon: "assets/icons/lists/share.svg"
            onTapped: bar.selection.share()
        }
    }
    QlmText {
        id: count
        objectName: "selectionCount"
        anchors.centerIn: parent
        text: Qlm.tr("%@ Selected", [bar.selection.chosenCount])
        style: "chip"
    }
    SelectionPill {
        objectName: "selectionRemove"
        visible: bar.selection.removable
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        enabledLook: bar.anyChosen
        tint: Theme.danger
        label: bar.selection.removeLabel
        icon: "assets/icons/lists/delete-outline.svg"
        onTapped: bar.selection.remove()
    }
}

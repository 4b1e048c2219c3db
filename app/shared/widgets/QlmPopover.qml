import QtQuick
import Quilmera

// A panel of free content beside its anchor, ending at the anchor's trailing edge, 12 away; where
// neither the room above nor below holds it, it is shifted over the anchor to fit the window.
// The content closes it with a value through done(value); `finished` gives that value, or
// undefined when dismissed.
//   QlmPopover { id: volume; panelWidth: 300; VolumePanel { width: parent.width } }
//   volume.openAt(Kit.anchorRectOf(volumeButton))
AnchoredRoute {
    id: popover

    default property alias panelContent: column.data

    gap: 12
    alignEnd: true
    mayCoverAnchor: true
    panelWidth: 360
    panelHeight: column.implicitHeight

    background: Item {
        SoftShadow { anchors.fill: parent; radius: 16 }
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: Theme.sheet
            border.width: 0.5
            border.color: Theme.hairline
        }
    }

    Flickable {
        width: popover.width
        height: popover.height
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: parent.width
        }
    }
}

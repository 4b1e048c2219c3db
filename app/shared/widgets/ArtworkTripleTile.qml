pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// Up to three covers of a playlist or group, stacked: the first in the bottom trailing corner, the
// others peeking out above and towards the leading side. Missing covers show the placeholder.
Item {
    id: tile

    property list<string> artworkIds
    readonly property list<string> ids: [0, 1, 2].map((i) => i < artworkIds.length ? artworkIds[i] : "")

    width: 48
    height: 48

    Repeater {
        model: 3
        Item {
            id: slot
            required property int index
            readonly property int k: 2 - index  // drawn from the back (third) to the front (first)
            width: 38
            height: 38
            x: LayoutMirroring.enabled ? 5 * k : tile.width - width - 5 * k
            y: tile.height - height - 5 * k

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: Theme.background
            }
            CoverImage {
                artworkId: tile.ids[slot.k]
                size: 38
                radius: 8
            }
            Rectangle {
                anchors.fill: parent
                radius: 8
                color: "transparent"
                border.width: 0.5
                border.color: Theme.artworkBorder
            }
        }
    }
}

import QtQuick
import Quilmera

// The row of a collection (an album, artist or genre, a playlist): its covers, name, number of
// tracks and total duration, an optional element, and a chevron. A click opens it; a right click
// asks for its menu at the pointer.
Item {
    id: row
    objectName: "libraryRow"

    property string name
    property int trackCount: 0
    property string durationText
    property list<string> artworkIds
    /// Elements before the chevron (a "More" button).
    property alias trailing: trailingRow.data
    property bool showDivider: true

    signal tapped()
    signal secondaryTapped(rect anchor)

    height: ListRows.pitch

    Rectangle {
        width: parent.width
        height: 64
        color: tap.pressed ? Theme.pressedFill : (hover.hovered ? Theme.hoverFill : "transparent")
    }
    HoverHandler { id: hover }
    TapHandler {
        id: tap
        onTapped: row.tapped()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => row.secondaryTapped(Kit.anchorAtPoint(row, point.position.x, point.position.y))
    }
    Row {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        height: 64
        spacing: 0

        ArtworkTripleTile {
            anchors.verticalCenter: parent.verticalCenter
            artworkIds: row.artworkIds
        }
        Item { width: 12; height: 1 }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 48 - 12 - duration.width - trailingSlot.width - 8 - 18
            spacing: 3
            LibraryText {
                width: parent.width
                source: row.name
                style: "rowTitle"
                maximumLineCount: 2
                wrapMode: Text.Wrap
            }
            QlmText {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: Qlm.tr("%@ Tracks", [row.trackCount])
                style: "rowDetail"
            }
        }
        Row {
            id: duration
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            QlmIcon {
                anchors.verticalCenter: parent.verticalCenter
                asset: "assets/icons/duration_icon.png"
                size: 11
                color: Theme.textSecondary
            }
            QlmText { style: "meta"; text: row.durationText }
        }
        Item {
            id: trailingSlot
            width: trailingRow.width > 0 ? trailingRow.width + 4 : 0
            height: 64
            Row {
                id: trailingRow
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Item { width: 8; height: 1 }
        QlmIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: "chevron-right"
            size: 18
            color: Theme.textSecondary
            mirror: L10n.isRtl
        }
    }
    RowDivider {
        visible: row.showDivider
        indent: 76
    }
}

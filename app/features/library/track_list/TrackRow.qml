pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// One track of a list: in selection mode its mark, then artwork with the now-playing mark, title
// and detail with the search hits highlighted, duration and play count as the display preferences
// ask, a mark for a missing file, the drag lines of a reorderable list, and the "More" button
// (an empty box in selection mode). A click plays (toggles in selection mode; a missing track
// takes no click outside it); a right click opens the track's menu, or the selection menu.
// Every item costs the window a node at every frame, so the row places its leaves with anchors
// and margins and shows only what draws or takes input.
Item {
    id: row
    objectName: "trackRow"

    required property int index
    required property string trackId
    required property string title
    required property string detail
    required property string artworkId
    required property string durationText
    required property string playCountText
    required property bool isMissing
    required property bool isCurrent
    required property bool picked
    required property TrackListPageController page
    property bool showDivider: true
    property bool reorderable: false
    /// Dragged to a new place: drawn opaque, over the rows it passes.
    property bool lifted: false
    /// Whether any part of the row lies within the list's area; a row the list keeps beyond its
    /// edges is left out of the window's scene.
    property bool inSight: true
    readonly property bool selecting: page.selection.active
    readonly property bool showsDragLines: reorderable && !selecting

    signal tapped()
    signal menuRequested(string trackId, rect anchor)
    signal cardsRequested(string trackId, rect anchor)
    signal selectionMenuRequested(rect anchor)

    // A fixed pitch: scroll offsets and the fast scroll bar count on it.
    height: ListRows.pitch
    // A row the list keeps for reuse is hidden, not only left undrawn.
    property bool pooled: false
    ListView.onPooled: pooled = true
    ListView.onReused: pooled = false
    visible: inSight && !pooled

    // The hover and press fill spans the whole row, the "More" side included, in either direction.
    Rectangle {
        objectName: "trackRowHighlight"
        width: row.width
        height: row.lifted ? row.height : 64
        opacity: row.isMissing && !row.lifted ? 0.45 : 1
        color: row.lifted ? Qt.tint(Theme.background, Theme.hoverFill)
                          : tap.pressed ? Theme.pressedFill : (hover.hovered ? Theme.hoverFill : "transparent")
        visible: color.a > 0
    }
    HoverHandler { id: hover }
    Item {
        id: tapArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.rightMargin: row.showsDragLines ? 80 : 56  // the drag lines and the "More" box
        height: 64
        opacity: row.isMissing ? 0.45 : 1

        TapHandler {
            id: tap
            enabled: row.selecting || !row.isMissing
            onTapped: row.selecting ? row.page.selection.toggle(row.index) : row.tapped()
        }
        QlmIcon {
            objectName: "selectionMark"
            visible: row.selecting
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            asset: row.picked ? "check-circle" : "circle"
            size: 22
            color: row.picked ? Theme.accent : Theme.selectionRing
        }
        TrackArtwork {
            id: artwork
            anchors.left: parent.left
            anchors.leftMargin: row.selecting ? 50 : 16
            anchors.verticalCenter: parent.verticalCenter
            artworkId: row.artworkId
            size: 48
            radius: 10
            isCurrent: row.isCurrent
            isPlaying: row.isCurrent && row.page.currentPlaying
        }
        Column {
            anchors.left: artwork.right
            anchors.leftMargin: 12
            anchors.right: meta.left
            anchors.rightMargin: row.page.displayPrefs.duration ? 8 : (row.page.displayPrefs.playCount ? 12 : 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            LibraryText {
                objectName: "rowTitle"
                width: parent.width
                source: row.page.searching ? row.page.highlighted(row.title, row.page.query, Theme.accent) : row.title
                plainText: row.title
                textFormat: row.page.searching ? Text.StyledText : Text.PlainText
                style: "rowTitle"
                color: row.isCurrent ? Theme.accent : Theme.textPrimary
                maximumLineCount: 2
                wrapMode: Text.Wrap
            }
            LibraryText {
                width: parent.width
                source: row.page.searching ? row.page.highlighted(row.detail, row.page.query, Theme.accent) : row.detail
                plainText: row.detail
                textFormat: row.page.searching ? Text.StyledText : Text.PlainText
                style: "rowDetail"
                maximumLineCount: 1
            }
        }
        Row {
            id: meta
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0
            // The room before each group: before the first, the texts' margin; between the two,
            // the duration's padding on the play count's side.
            QlmIcon {
                visible: row.page.displayPrefs.duration
                anchors.verticalCenter: parent.verticalCenter
                asset: "assets/icons/duration_icon.png"
                size: 11
                color: Theme.textSecondary
            }
            QlmText {
                readonly property real gap: row.page.displayPrefs.playCount ? 12 : 0
                visible: row.page.displayPrefs.duration
                width: 46 + gap
                leftPadding: LayoutMirroring.enabled ? gap : 0
                rightPadding: LayoutMirroring.enabled ? 0 : gap
                style: "meta"
                text: row.durationText
                horizontalAlignment: Text.AlignRight
            }
            QlmIcon {
                visible: row.page.displayPrefs.playCount
                anchors.verticalCenter: parent.verticalCenter
                asset: "assets/icons/play_count_icon.png"
                size: 11
                color: Theme.textSecondary
            }
            QlmText {
                visible: row.page.displayPrefs.playCount
                width: 28
                style: "meta"
                text: row.playCountText
                horizontalAlignment: Text.AlignRight
            }
            Item {
                visible: row.isMissing
                width: 22
                height: 16
                QlmIcon {
                    anchors.right: parent.right
                    asset: "error"
                    size: 16
                    color: Theme.danger
                }
                HoverHandler { id: missingHover }
                HoverToolTip { text: Qlm.tr("File not found on disk"); shown: missingHover.hovered }
            }
        }
    }
    QlmIcon {
        visible: row.showsDragLines
        anchors.right: more.left
        anchors.rightMargin: 4
        anchors.verticalCenter: tapArea.verticalCenter
        asset: "assets/icons/lists/drag.svg"
        size: 20
        color: Theme.textSecondary
    }
    // 4 px before and 12 px after the "More" button, an empty box of its size in selection mode.
    TrackMenuButton {
        id: more
        visible: !row.selecting
        width: 40
        height: 40
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: tapArea.verticalCenter
        onTapped: row.cardsRequested(row.trackId, Kit.anchorRectOf(more))
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (point) => {
            const anchor = Kit.anchorAtPoint(row, point.position.x, point.position.y)
            if (row.selecting) row.selectionMenuRequested(anchor)
            else row.menuRequested(row.trackId, anchor)
        }
    }
    RowDivider {
        visible: row.showDivider
        indent: row.selecting ? 110 : 76
    }
}

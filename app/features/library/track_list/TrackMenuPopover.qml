pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// The cards behind a row's "More" button: the track, the two quick buttons, the actions and the
// destructive actions. A tap closes it with that action's value.
//   popover.show(trackId, page.menuCards(trackId), Kit.anchorRectOf(button))
QlmPopover {
    id: popover
    objectName: "trackMenuCards"

    property string trackId
    property trackMenuCards cards

    function show(id, content, anchor) {
        trackId = id
        cards = content
        openAt(anchor)
    }

    panelWidth: 360

    Column {
        x: 16
        width: parent.width - 32
        topPadding: 16
        bottomPadding: 16
        spacing: 16

        SheetCard {
            width: parent.width
            height: heading.implicitHeight + 24
            Row {
                id: heading
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 12
                TrackArtwork {
                    anchors.verticalCenter: parent.verticalCenter
                    artworkId: popover.cards.artworkId
                    size: 48
                    radius: 8
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 60
                    spacing: 2
                    LibraryText {
                        width: parent.width
                        source: popover.cards.title
                        style: "rowTitle"
                        weight: 500
                        maximumLineCount: 2
                        wrapMode: Text.Wrap
                    }
                    LibraryText {
                        width: parent.width
                        source: popover.cards.artist
                        style: "rowDetail"
                    }
                }
            }
        }
        Row {
            id: quick
            readonly property list<menuEntry> entries: popover.cards.quick
            readonly property real buttonHeight: {
                let tallest = 34
                for (let i = 0; i < quickButtons.count; ++i) tallest = Math.max(tallest, quickButtons.itemAt(i).contentHeight)
                return tallest
            }
            width: parent.width
            spacing: 12
            Repeater {
                id: quickButtons
                model: quick.entries
                delegate: TrackMenuQuickButton {
                    required property menuEntry modelData
                    objectName: "trackAction" + modelData.value
                    width: (quick.width - quick.spacing * (quick.entries.length - 1)) / Math.max(1, quick.entries.length)
                    height: quick.buttonHeight
                    entry: modelData
                    onChosen: popover.done(modelData.value)
                }
            }
        }
        TrackMenuActionCard {
            width: parent.width
            entries: popover.cards.actions
            onChosen: (value) => popover.done(value)
        }
        TrackMenuActionCard {
            width: parent.width
            visible: entries.length > 0
            entries: popover.cards.destructive
            onChosen: (value) => popover.done(value)
        }
    }
}

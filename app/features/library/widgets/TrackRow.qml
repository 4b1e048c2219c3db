pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// One track of a list: artwork with the now-playing mark, title and detail with the search hits
// highlighted, duration and play count as the display preferences ask, a mark for a missing file.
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
    required property TrackListPageController page
    property bool showDivider: true

    signal tapped()

    height: 64.5
    opacity: isMissing ? 0.45 : 1

    Rectangle {
        anchors.fill: parent
        color: tap.pressed ? Theme.pressedFill : (hover.hovered ? Theme.hoverFill : "transparent")
    }
    HoverHandler { id: hover }
    TapHandler {
        id: tap
        enabled: !row.isMissing
        onTapped: row.tapped()
    }
    Row {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 4
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12

        TrackArtwork {
            anchors.verticalCenter: parent.verticalCenter
            artworkId: row.artworkId
            size: 48
            radius: 10
            isCurrent: row.isCurrent
            isPlaying: row.isCurrent && row.page.currentPlaying
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 48 - 12 - meta.width - 12 - 56
            spacing: 3
            QlmText {
                width: parent.width
                text: row.page.searching ? row.page.highlighted(row.title, Theme.accent) : row.title
                textFormat: row.page.searching ? Text.StyledText : Text.PlainText
                size: 16
                color: row.isCurrent ? Theme.accent : Theme.textPrimary
                maximumLineCount: 2
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft  // the start edge, mirrored right to left
            }
            QlmText {
                width: parent.width
                text: row.page.searching ? row.page.highlighted(row.detail, Theme.accent) : row.detail
                textFormat: row.page.searching ? Text.StyledText : Text.PlainText
                size: 13
                color: Theme.textSecondary
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
        }
        Row {
            id: meta
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            QlmIcon {
                visible: row.page.displayPrefs.duration
                anchors.verticalCenter: parent.verticalCenter
                asset: "assets/icons/duration_icon.png"
                size: 11
                color: Theme.textSecondary
            }
            QlmText {
                visible: row.page.displayPrefs.duration
                width: 46
                style: "meta"
                text: row.durationText
                horizontalAlignment: Text.AlignRight
            }
            Item { width: 9; height: 1; visible: row.page.displayPrefs.playCount }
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
                QlmToolTip { text: Qlm.tr("File not found on disk"); shown: missingHover.hovered }
            }
        }
    }
    RowDivider {
        visible: row.showDivider
        indent: 76
    }
}

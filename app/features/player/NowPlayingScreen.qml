import QtQuick
import Quilmera

// The full view of the current queue item over the content area: artwork, title and artist,
// favourite, seek bar, transport and the button bar. It closes itself when the queue loses its
// current item.
Rectangle {
    id: screen

    color: Theme.background

    Connections {
        target: Player
        function onQueueChanged() { if (!Player.hasCurrent) Qt.callLater(() => ShellState.nowPlayingVisible.value = false) }
    }

    SectionToolbar {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        title: Qlm.tr("Now Playing")
        leading: [
            HeaderButton {
                icon: "assets/icons/dismiss_icon.png"
                iconSize: 22
                tooltip: Qlm.tr("Close")
                onPressed: ShellState.nowPlayingVisible.value = false
            }
        ]
        trailing: [
            HeaderButtonGroup {
                VolumeButton {}
                QueueButton {}
            }
        ]
    }
    ArtworkBand {
        id: band
        anchors.top: toolbar.bottom
        anchors.bottom: controls.top
        anchors.left: parent.left
        anchors.right: parent.right
        artworkId: Player.artworkId
    }
    Column {
        id: controls
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(640, parent.width - 32)
        spacing: 0

        Item { width: 1; height: 16 }
        Item {
            width: parent.width
            height: 54
            Column {
                anchors.left: parent.left
                anchors.right: favorite.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                FixedTextSize {
                    width: parent.width
                    MarqueeText {
                        width: parent.width
                        height: 28
                        style: "playerTitle"
                        text: Player.title
                    }
                }
                MarqueeText {
                    width: parent.width
                    height: 20
                    style: "playerSubtitle"
                    text: Player.subtitle
                }
            }
            Pressable {
                id: favorite
                objectName: "favoriteButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                height: 44
                focusRadius: 22
                onTapped: Player.toggleFavorite()
                Rectangle {
                    width: 44
                    height: 44
                    radius: 22
                    color: Theme.cardBackground
                    QlmIcon {
                        anchors.centerIn: parent
                        asset: Player.isFavorite ? "assets/icons/lists/heart.svg" : "assets/icons/lists/heart-outline.svg"
                        size: 20
                        color: Player.isFavorite ? Theme.accent : Theme.textSecondary
                    }
                }
                QlmToolTip {
                    text: Player.isFavorite ? Qlm.tr("Remove from favorite") : Qlm.tr("Add to favorite")
                    shown: favorite.hovered
                }
            }
        }
        Item { width: 1; height: 10 }
        SeekBar {
            width: parent.width
            onSpeedChipTapped: speedSheet.open()
        }
        Item { width: 1; height: 6 }
        TransportRow { width: parent.width }
        Item { width: 1; height: 16 }
        ButtonBar {
            width: parent.width
            onSleepTimerChosen: sleepSheet.open()
            onPlayingSpeedChosen: speedSheet.open()
        }
    }
    PlayingSpeedSheet { id: speedSheet }
    SleepTimerSheet { id: sleepSheet }
}

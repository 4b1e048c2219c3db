import QtQuick
import Quilmera

// The pill of toggles under the transport: repeat, shuffle, lyrics, equalizer and more.
Rectangle {
    id: bar

    signal sleepTimerChosen()
    signal playingSpeedChosen()

    height: 56
    radius: 28
    color: Theme.cardBackground

    Row {
        id: slots
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        readonly property real slotWidth: width / 5

        Item {
            width: slots.slotWidth
            height: parent.height
            RoundButton {
                id: repeat
                objectName: "repeatButton"
                anchors.centerIn: parent
                icon: Player.repeatMode === 2 ? "assets/icons/lists/repeat-one.svg" : "assets/icons/lists/repeat.svg"
                active: Player.repeatMode !== 0
                tooltip: [Qlm.tr("Repeat Off"), Qlm.tr("Repeat All"), Qlm.tr("Repeat One")][Player.repeatMode]
                onTapped: {
                    repeatMenu.entries = Player.repeatMenuEntries()
                    repeatMenu.openAt(Kit.anchorRectOf(repeat))
                }
            }
        }
        Item {
            width: slots.slotWidth
            height: parent.height
            RoundButton {
                anchors.centerIn: parent
                icon: "assets/icons/shuffle_all.png"
                active: Player.shuffleEnabled
                tooltip: Qlm.tr("Shuffle")
                onTapped: Player.toggleShuffle()
            }
        }
        Item {
            width: slots.slotWidth
            height: parent.height
            RoundButton {
                anchors.centerIn: parent
                icon: "assets/icons/lists/lyrics.svg"
                active: ShellState.lyricsPanelVisible
                tooltip: ShellState.lyricsPanelVisible ? Qlm.tr("Hide Lyrics") : Qlm.tr("Show Lyrics")
                onTapped: ShellState.toggleLyricsPanel()
            }
        }
        Item {
            width: slots.slotWidth
            height: parent.height
            RoundButton {
                anchors.centerIn: parent
                icon: "assets/icons/lists/tune.svg"
                objectName: "equalizerButton"
                active: Player.equalizerOn
                tooltip: Qlm.tr("Equalizer")
                onTapped: ShellState.equalizerVisible.value = !ShellState.equalizerVisible.value
            }
        }
        Item {
            width: slots.slotWidth
            height: parent.height
            RoundButton {
                id: more
                objectName: "moreButton"
                anchors.centerIn: parent
                icon: "assets/icons/lists/more.svg"
                tooltip: Qlm.tr("More")
                onTapped: {
                    moreMenu.entries = Player.moreMenuEntries()
                    moreMenu.openAt(Kit.anchorRectOf(more))
                }
            }
        }
    }
    QlmMenu {
        id: repeatMenu
        onFinished: (value) => Player.chooseRepeat(value)
    }
    QlmMenu {
        id: moreMenu
        onFinished: (value) => {
            if (!more.visible) return
            if (value === "sleep") bar.sleepTimerChosen()
            else if (value === "speed") bar.playingSpeedChosen()
            else Player.chooseMore(value)
        }
    }
}

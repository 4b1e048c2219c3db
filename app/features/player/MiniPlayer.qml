import QtQuick
import Quilmera

// The floating bar of the current queue item while a section is shown; a tap opens the
// now-playing screen. Without a current item it takes no space.
Item {
    id: mini

    height: Player.hasCurrent ? 64 : 0

    Item {
        id: bar
        objectName: "miniPlayer"
        anchors.fill: parent
        visible: Player.hasCurrent
        // The keyboard opens the now-playing screen from the bar as a tap does.
        activeFocusOnTab: true  // left out of the Tab order while hidden
        Keys.onReturnPressed: ShellState.nowPlayingVisible.value = true
        Keys.onEnterPressed: ShellState.nowPlayingVisible.value = true

        SoftShadow {
            anchors.fill: parent
            radius: height / 2
            offsetY: 4
            blur: 12
            color: Qt.rgba(0, 0, 0, 0.08)
        }
        FrostedFill {
            objectName: "miniPlayerFill"
            anchors.fill: parent
            radius: height / 2
            tint: Theme.dark ? "#191919" : "#fefefe"
            strength: 0.85
            border.width: bar.KeyboardFocus.shown ? 1.5 : 0.5
            border.color: bar.KeyboardFocus.shown ? Theme.accent : Theme.hairline
        }
        // The bar floats over the list: it takes every press itself, so the row under it never
        // sees the tap (a plain TapHandler would let it through and play that row).
        MouseArea {
            objectName: "miniPlayerTapArea"
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            cursorShape: Qt.PointingHandCursor
            onClicked: (mouse) => { if (mouse.button === Qt.LeftButton) ShellState.nowPlayingVisible.value = true }
            onWheel: (wheel) => wheel.accepted = true
        }

        Row {
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            spacing: 10

            TrackArtwork {
                anchors.verticalCenter: parent.verticalCenter
                artworkId: Player.artworkId
                size: 40
                radius: 6
            }
            QlmText {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 40 - 2 * 32 - 3 * parent.spacing
                style: "chip"
                horizontalAlignment: Text.AlignLeft
                text: Player.title
            }
            MiniButton {
                anchors.verticalCenter: parent.verticalCenter
                label: Qlm.tr("Play / Pause")
                icon: Player.status.playing ? "assets/icons/mini_pause.png" : "assets/icons/mini_play.png"
                iconSize: 32
                iconColor: Theme.accent
                onActivated: Player.togglePlay()
            }
            // The row mirrors right to left, but the picture keeps pointing forward in time, as
            // the now-playing transport does: flipped, it would read as "previous".
            MiniButton {
                objectName: "miniNextButton"
                anchors.verticalCenter: parent.verticalCenter
                label: Qlm.tr("Next")
                icon: "assets/icons/mini_next.png"
                iconSize: 20
                iconColor: Theme.textPrimary
                onActivated: Player.next()
            }
        }
    }
}

import QtQuick
import Quilmera

// The floating bar of the current queue item while a section is shown; a tap opens the
// now-playing screen. Without a current item it takes no space.
Item {
    id: mini

    height: Player.hasCurrent ? 64 : 0

    Item {
        objectName: "miniPlayer"
        anchors.fill: parent
        visible: Player.hasCurrent

        Rectangle {  // shadow
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: -4
            radius: height / 2
            color: Qt.rgba(0, 0, 0, 0.08)
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Theme.dark ? Qt.rgba(0x19 / 255, 0x19 / 255, 0x19 / 255, 0.85) : Qt.rgba(0xFE / 255, 0xFE / 255, 0xFE / 255, 0.85)
            border.width: 0.5
            border.color: Theme.hairline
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
                width: parent.width - 40 - 32 - 20 - 30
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
            MiniButton {
                anchors.verticalCenter: parent.verticalCenter
                label: Qlm.tr("Next")
                icon: "assets/icons/mini_next.png"
                iconSize: 20
                iconColor: Theme.textPrimary
                mirrored: L10n.isRtl
                onActivated: Player.next()
            }
        }
    }
}

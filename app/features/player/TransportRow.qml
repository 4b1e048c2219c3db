import QtQuick
import Quilmera

// Back 15 s, previous, play or pause, next, forward 15 s: always left to right.
Item {
    id: row

    height: 72
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    TransportButton {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        objectName: "seekBackButton"
        label: Qlm.tr("Go Back 15 Seconds")
        icon: "assets/icons/skip_back_15.png"
        iconSize: 26
        iconColor: Theme.textSecondary
        onActivated: Player.seekBy(-15)
    }
    Row {
        anchors.centerIn: parent
        spacing: 20
        TransportButton {
            anchors.verticalCenter: parent.verticalCenter
            objectName: "previousButton"
            label: Qlm.tr("Previous")
            icon: "assets/icons/lists/previous.svg"
            onActivated: Player.previous()
        }
        TransportButton {
            width: 72
            height: 72
            objectName: "playPauseButton"
            label: Qlm.tr("Play / Pause")
            onActivated: Player.togglePlay()
            Rectangle {
                anchors.fill: parent
                radius: 36
                color: Theme.accent
                QlmIcon {
                    anchors.centerIn: parent
                    anchors.horizontalCenterOffset: Player.status.playing ? 0 : 4
                    asset: Player.status.playing ? "assets/icons/lists/pause.svg" : "assets/icons/lists/play.svg"
                    size: 34
                    color: Theme.readableOnAccent
                }
            }
        }
        TransportButton {
            anchors.verticalCenter: parent.verticalCenter
            objectName: "nextButton"
            label: Qlm.tr("Next")
            icon: "assets/icons/lists/next.svg"
            onActivated: Player.next()
        }
    }
    TransportButton {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        objectName: "seekForwardButton"
        label: Qlm.tr("Go Forward 15 Seconds")
        icon: "assets/icons/skip_fwd_15.png"
        iconSize: 26
        iconColor: Theme.textSecondary
        onActivated: Player.seekBy(15)
    }
}

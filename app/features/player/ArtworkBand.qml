import QtQuick
import Quilmera

// The now-playing screen's artwork band: the cover blurred over the whole band, washed with the
// background and faded into it at both sides, and in front of it the artwork card, or the lyrics
// card while the lyrics panel is shown. Without a readable cover the band is only the background.
Item {
    id: band

    property string artworkId

    clip: true

    CoverImage {
        id: backdrop
        objectName: "artworkBackdrop"
        anchors.centerIn: parent
        visible: showsPicture
        // A square that covers the band, in steps of 100 so that resizing the window does not
        // blur the cover again at every pixel.
        size: Math.ceil(Math.max(band.width, band.height) / 100) * 100
        artworkId: band.artworkId
        blur: 30
    }
    Item {
        anchors.fill: parent
        visible: backdrop.showsPicture
        // Each fade's gradient runs from its own window edge, in either direction of writing.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        Rectangle {
            anchors.fill: parent
            color: Theme.background
            opacity: 0.25
        }
        SideFade {
            anchors.left: parent.left
            width: parent.width * 0.3
            height: parent.height
            towardsEnd: true
        }
        SideFade {
            anchors.right: parent.right
            width: parent.width * 0.3
            height: parent.height
            towardsEnd: false
        }
    }
    Item {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12

        // The artwork card and the lyrics card cross-fade; the lyrics card exists only while it
        // shows or fades.
        ArtworkCard {
            anchors.horizontalCenter: parent.horizontalCenter
            side: Math.max(0, Math.min(parent.width, parent.height))
            artworkId: band.artworkId
            opacity: ShellState.lyricsPanelVisible ? 0 : 1
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
        }
        Loader {
            objectName: "lyricsCard"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(0, Math.min(parent.width, 640))
            height: parent.height
            opacity: ShellState.lyricsPanelVisible ? 1 : 0
            visible: opacity > 0
            active: ShellState.lyricsPanelVisible || opacity > 0
            Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.InOutQuad } }
            sourceComponent: LyricsCard { artworkId: band.artworkId }
        }
    }
}

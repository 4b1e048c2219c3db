import QtQuick
import Quilmera

// A track's square cover with a hairline border; the now-playing mark lies over the current track.
//   TrackArtwork { artworkId: track.artworkId; size: 44; radius: 6; isCurrent: row.current
//                  isPlaying: player.playing }
Item {
    id: artwork

    property string artworkId
    property real size: 48
    property real radius: 6
    property bool isCurrent: false
    property bool isPlaying: false

    width: size
    height: size

    Rectangle {  // backing, 0.5 inside the border
        anchors.fill: parent
        anchors.margins: 0.5
        radius: Math.max(0, artwork.radius - 0.5)
        color: Theme.background
    }
    CoverImage {
        anchors.centerIn: parent
        artworkId: artwork.artworkId
        size: artwork.size - 1
        radius: Math.max(0, artwork.radius - 0.5)
    }
    Rectangle {
        anchors.fill: parent
        radius: artwork.radius
        color: "transparent"
        border.width: 1
        border.color: Theme.artworkBorder
    }
    Loader {
        anchors.centerIn: parent
        active: artwork.isCurrent
        sourceComponent: NowPlayingOverlay {
            artworkId: artwork.artworkId
            size: artwork.size
            radius: artwork.radius
            playing: artwork.isPlaying
            color: Theme.accent
        }
    }
}

import QtQuick
import Quilmera

// A track's square cover with a hairline border; the now-playing mark lies over the current track.
//   TrackArtwork { artworkId: track.artworkId; size: 44; radius: 6; isCurrent: row.current
//                  isPlaying: player.playing }
// The artwork is its border: backing and cover sit below it (z -1, drawn before their parent),
// the mark above, so a cover costs the window no item that draws nothing.
Rectangle {
    id: artwork

    property string artworkId
    property real size: 48
    property bool isCurrent: false
    property bool isPlaying: false

    width: size
    height: size
    radius: 6
    color: "transparent"
    border.width: 1
    border.color: Theme.artworkBorder

    Rectangle {  // backing, 0.5 inside the border
        z: -1
        anchors.fill: parent
        anchors.margins: 0.5
        radius: Math.max(0, artwork.radius - 0.5)
        color: Theme.background
    }
    CoverImage {
        z: -1
        anchors.centerIn: parent
        artworkId: artwork.artworkId
        size: artwork.size - 1
        radius: Math.max(0, artwork.radius - 0.5)
    }
    Loader {
        anchors.centerIn: parent
        active: artwork.isCurrent
        visible: active
        sourceComponent: NowPlayingOverlay {
            artworkId: artwork.artworkId
            size: artwork.size
            radius: artwork.radius
            playing: artwork.isPlaying
            color: Theme.accent
        }
    }
}

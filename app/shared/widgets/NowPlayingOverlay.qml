import QtQuick
import Quilmera

// The mark over the current track's cover: the cover blurred (pre-blurred in C++, sigma 3) and
// darkened, with the equalizer bars in the middle, moving while playing.
Item {
    id: overlay

    property string artworkId
    property real size: 48
    property real radius: 6
    property bool playing: false
    property color color: Theme.accent

    width: size
    height: size

    CoverImage {
        visible: overlay.artworkId !== ""
        artworkId: overlay.artworkId
        size: overlay.size
        radius: overlay.radius
        blur: 3
    }
    Rectangle {
        anchors.fill: parent
        radius: overlay.radius
        color: Qt.rgba(0, 0, 0, 0.25)
    }
    EqualizerBars {
        anchors.centerIn: parent
        size: overlay.size / 2
        color: overlay.color
        playing: overlay.playing
    }
}

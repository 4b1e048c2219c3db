import QtQuick
import Quilmera

// The square cover card of the now-playing screen with its shadow: the placeholder without a
// cover; otherwise an accent fill, the cover blurred to fill the square, and the whole cover
// fitted on top, so that a cover that is not square shows its own colours beside it.
Item {
    id: card

    property real side: 0
    property string artworkId
    readonly property bool hasArtwork: artworkId !== "" && ArtworkFiles.has(artworkId)

    width: side
    height: side

    SoftShadow {
        anchors.fill: parent
        radius: 16
        offsetY: 8
        blur: 16
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0.5 : 0.14)
    }
    DefaultArt {
        visible: !card.hasArtwork
        size: card.side
        radius: 16
    }
    Item {
        anchors.fill: parent
        visible: card.hasArtwork

        Rectangle {
            anchors.fill: parent
            anchors.margins: 5
            radius: 11
            color: Theme.accent
        }
        CoverImage {
            size: card.side
            artworkId: card.artworkId
            blur: 20
            radius: 16
        }
        CoverImage {
            size: card.side
            artworkId: card.artworkId
            radius: 16
            fit: true
        }
    }
}

import QtQuick
import Quilmera

// The now-playing screen's lyrics card, in the place of the artwork card: the cover blurred to
// fill the card (the card colour without a cover), washed with the background, and the lyrics
// panel on top.
Item {
    id: card

    property string artworkId
    readonly property bool hasArtwork: artworkId !== "" && ArtworkFiles.has(artworkId)
    // The blurred picture is made for sizes in steps of 100, so that resizing the window does not
    // blur the cover again at every pixel.
    readonly property real pictureWidth: Math.max(100, Math.ceil(width / 100) * 100)
    readonly property real pictureHeight: Math.max(100, Math.ceil(height / 100) * 100)

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.cardBackground
        visible: backdrop.status !== Image.Ready
    }
    Image {
        id: backdrop
        objectName: "lyricsCardBackdrop"
        anchors.fill: parent
        visible: status === Image.Ready
        source: card.hasArtwork ? "image://artwork/" + card.artworkId + "?radius=16&blur=40&aspect="
                                  + (card.pictureWidth / card.pictureHeight).toFixed(3) : ""
        sourceSize.width: 2 * card.pictureWidth
        sourceSize.height: 2 * card.pictureHeight
        fillMode: Image.Stretch
        asynchronous: true
        smooth: true
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.6)
    }
    LyricsPanel {
        anchors.fill: parent
    }
}

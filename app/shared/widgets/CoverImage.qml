import QtQuick
import Quilmera

// One cover of the artwork store (image://artwork), cropped to a square (or, with fit, whole and
// centred in it), decoded at twice its size with its corners rounded (the scene graph clips only
// rectangles), or the placeholder when the track has none or its file cannot be read. The cover
// is its own picture: until one is ready it draws nothing and the placeholder stands in it.
Image {
    id: cover

    property string artworkId
    property real size: 48
    property real blur: 0
    property real radius: 0
    property bool fit: false
    readonly property bool showsPicture: status === Image.Ready

    width: size
    height: size
    source: !ArtworkFiles.has(cover.artworkId) ? ""
          : "image://artwork/" + cover.artworkId + "?radius=" + cover.radius + "&blur=" + cover.blur
            + (cover.fit ? "&fit=1" : "")
    sourceSize.width: Math.round(2 * cover.size)
    sourceSize.height: Math.round(2 * cover.size)
    fillMode: cover.fit ? Image.PreserveAspectFit : Image.PreserveAspectCrop
    asynchronous: true
    cache: true
    smooth: true

    DefaultArt {
        visible: !cover.showsPicture
        size: cover.size
        radius: cover.radius
    }
}

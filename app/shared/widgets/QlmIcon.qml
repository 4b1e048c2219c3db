import QtQuick
import Quilmera

// A picture icon: a name of the kit's icon set ("check", "close", ...) or an asset path
// ("assets/icons/cloud.svg"), `size` square, tinted with `color` when it is set.
// A filled circle stands in for an asset that cannot be loaded.
Image {
    property string asset
    property real size: 24
    property color color: "transparent"

    readonly property string tint: color.a > 0 ? "?color=" + color.toString().substring(1) : ""

    width: size
    height: size
    sourceSize.width: Math.ceil(size * 2)
    sourceSize.height: Math.ceil(size * 2)
    smooth: true
    mipmap: false
    source: asset === "" ? "" : "image://qlmicon/" + asset + tint
}

import QtQuick
import Quilmera

// The placeholder cover: the accent colour under the theme's placeholder picture.
Rectangle {
    property real size: 48

    width: size
    height: size
    color: Theme.accent

    Image {
        anchors.fill: parent
        source: Theme.dark ? "qrc:/Quilmera/assets/artwork/default_art_dark.png"
                           : "qrc:/Quilmera/assets/artwork/default_art_light.png"
        sourceSize.width: Math.round(2 * parent.size)
        fillMode: Image.PreserveAspectCrop
        smooth: true
    }
}

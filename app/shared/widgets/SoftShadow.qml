import QtQuick
import Quilmera

// The dialog shadow (offset 0, 10; blur 30) drawn as a few widening translucent rounded layers,
// since the scene graph of Qt 6.4 has no blur that works without shaders. Fill the panel with it.
Item {
    id: shadow

    property real radius: 24

    Repeater {
        model: 6
        Rectangle {
            required property int index
            readonly property real spread: 2 + index * 5
            x: -spread
            y: 10 - spread
            width: shadow.width + 2 * spread
            height: shadow.height + 2 * spread
            radius: shadow.radius + spread
            color: Qt.rgba(0, 0, 0, Theme.shadowColor.a / 9)
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// A soft shadow drawn as a few widening translucent rounded layers, since the scene graph of
// Qt 6.4 has no blur that works without shaders. Fill the panel with it. By default the dialog
// shadow (offset 0, 10; blur 30; the theme's shadow colour).
Item {
    id: shadow

    property real radius: 24
    property real offsetY: 10
    property real blur: 30
    property color color: Theme.shadowColor

    Repeater {
        model: 6
        Rectangle {
            required property int index
            readonly property real spread: shadow.blur / 15 + index * shadow.blur / 6
            x: -spread
            y: shadow.offsetY - spread
            width: shadow.width + 2 * spread
            height: shadow.height + 2 * spread
            radius: shadow.radius + spread
            color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a / 9)
        }
    }
}

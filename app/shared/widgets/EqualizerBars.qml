import QtQuick
import Quilmera

// Five bars that rise and fall while `playing`; they freeze where they are when it turns false
// and move on from there when it turns true again.
Item {
    id: bars

    property real size: 24
    property color color: Theme.accent
    property bool playing: false
    property real t: 0

    readonly property var phases: [0.0, 0.45, 0.9, 0.3, 0.7]

    width: size
    height: size

    SequentialAnimation on t {
        running: true
        paused: !bars.playing
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 900 }
        NumberAnimation { from: 1; to: 0; duration: 900 }
    }

    Repeater {
        model: 5
        Rectangle {
            required property int index
            readonly property real phase: (bars.phases[index] + bars.t) % 1
            x: 2 * index * bars.size / 9
            width: bars.size / 9
            height: bars.size * (0.25 + 0.75 * (0.5 + 0.5 * Math.sin(2 * Math.PI * phase)))
            y: bars.size - height
            radius: bars.size / 18
            color: bars.color
        }
    }
}

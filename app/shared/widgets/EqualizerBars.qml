import QtQuick
import Quilmera

// Five bars that rise and fall while `playing`; they freeze where they are when it turns false
// and move on from there when it turns true again. t runs from 0 to 1 in 900 ms and back; it
// steps 24 times a second (smooth for bars this small) and stands still while nobody sees them.
Item {
    id: bars

    property real size: 24
    property color color: Theme.accent
    property bool playing: false
    property real t: {  // the gallery sets a pose of its own
        const phase = clock.elapsedMs % 1800 / 900
        return phase <= 1 ? phase : 2 - phase
    }

    readonly property var phases: [0.0, 0.45, 0.9, 0.3, 0.7]

    width: size
    height: size

    PacedClock {
        id: clock
        running: bars.playing
        stepsPerSecond: 24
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

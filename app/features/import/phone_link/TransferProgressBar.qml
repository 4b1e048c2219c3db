import QtQuick
import Quilmera

// A thin progress bar: `value` from 0 to 1, or below 0 for one that runs without a value.
Item {
    id: bar

    property real value: -1
    readonly property bool running: value < 0

    implicitHeight: 6
    clip: true

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.controlFill
    }
    Rectangle {
        visible: !bar.running
        width: bar.width * Math.max(0, Math.min(1, bar.value))
        height: bar.height
        radius: height / 2
        color: Theme.accent
        Behavior on width { NumberAnimation { duration: 200 } }
    }
    Rectangle {
        id: runner
        visible: bar.running
        width: bar.width * 0.3
        height: bar.height
        radius: height / 2
        color: Theme.accent
        XAnimator on x {
            running: bar.running && bar.visible
            from: -runner.width
            to: bar.width
            duration: 1200
            loops: Animation.Infinite
        }
    }
}

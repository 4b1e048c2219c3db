import QtQuick
import Quilmera

// The sleep timer's countdown beside the seek bar: hidden while no timer runs; while one runs
// it reads left to right in every language and, from a second after the start, blinks.
QlmText {
    id: countdown
    objectName: "sleepCountdown"

    readonly property bool running: Player.sleepTimer.running

    visible: running
    elide: Text.ElideNone
    LayoutMirroring.enabled: false
    text: Player.sleepTimer.countdown
    size: 14
    weight: 500
    color: Theme.textPrimary
    onRunningChanged: {
        if (running) return
        blink.stop()
        opacity = 1
    }

    Timer {
        interval: 1000
        running: countdown.running
        onTriggered: if (countdown.running && countdown.visible) blink.start()
    }
    SequentialAnimation {
        id: blink
        loops: Animation.Infinite
        NumberAnimation { target: countdown; property: "opacity"; to: 0; duration: 500; easing.type: Easing.InOutQuad }
        NumberAnimation { target: countdown; property: "opacity"; to: 1; duration: 500; easing.type: Easing.InOutQuad }
    }
}

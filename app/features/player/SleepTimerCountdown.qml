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
    style: "pill"
    // 1 -> 0 -> 1 over a second, ease-in-out each way, stepped 30 times a second.
    opacity: {
        if (!blink.running) return 1
        const half = blink.elapsedMs % 1000 / 500
        const u = half <= 1 ? half : half - 1
        const eased = u < 0.5 ? 2 * u * u : 1 - (2 - 2 * u) * (2 - 2 * u) / 2
        return half <= 1 ? 1 - eased : eased
    }
    onRunningChanged: if (!running) blink.running = false

    Timer {
        interval: 1000
        running: countdown.running
        onTriggered: if (countdown.running && countdown.visible) {
            blink.reset()
            blink.running = true
        }
    }
    PacedClock {
        id: blink
        stepsPerSecond: 30
    }
}

import QtQuick
import QtQuick.Window
import Quilmera

// The track's position: while dragged the thumb and the times follow the pointer and ignore the
// engine; the seek happens once, when the gesture ends. Always laid out left to right. The
// engine's position moves the thumb only when it moves by a device pixel, and the times change
// once a second, so playing repaints the bar a few times a second, not at every position update.
Column {
    id: bar

    property var dragValue: undefined
    signal speedChipTapped()
    readonly property real fraction: {
        Player.status.positionMs  // follow the engine
        Player.status.durationMs
        return Player.shownFraction(dragValue)
    }
    readonly property real travelPixels: Math.max(1, (width - slider.thumbSize) * Screen.devicePixelRatio)
    readonly property real thumbFraction: dragValue !== undefined ? fraction
                                                                  : Math.round(fraction * travelPixels) / travelPixels

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    spacing: 0

    QlmSlider {
        id: slider
        width: bar.width
        height: 40
        from: 0
        to: 1
        value: bar.thumbFraction
        thumbSize: 14
        enabled: Player.status.durationMs > 0
        label: Qlm.tr("Now Playing")
        semanticValue: () => Player.elapsedText(bar.fraction)  // the exact time, not the thumb's pixel
        onMoved: (v) => bar.dragValue = v
        onMoveEnded: (v) => {
            Player.seekToFraction(v)
            bar.dragValue = undefined
        }
    }
    Item {
        width: bar.width
        height: 20
        QlmText {
            id: elapsed
            objectName: "elapsedTime"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            style: "meta"
            text: Player.elapsedText(bar.fraction)
        }
        SpeedChip {
            id: speedChip
            anchors.left: elapsed.right
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            onTapped: bar.speedChipTapped()
        }
        Item {  // the space between, where the sleep timer's countdown stands
            anchors.left: speedChip.right
            anchors.right: remaining.left
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height
            SleepTimerCountdown { anchors.centerIn: parent }
        }
        QlmText {
            id: remaining
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            style: "meta"
            text: Player.remainingText(bar.fraction)
        }
    }
}

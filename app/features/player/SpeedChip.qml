import QtQuick
import Quilmera

// The playback speed beside the elapsed time, shown only when it is not 1.
Item {
    id: chip

    readonly property real speed: Player.speed

    visible: Math.abs(speed - 1) >= 0.001
    width: visible ? label.implicitWidth + 8 : 0
    height: 20

    QlmText {
        id: label
        anchors.centerIn: parent
        text: Player.formatSpeed(chip.speed)
        size: 12
        weight: 600
        color: Theme.accent
    }
    HoverHandler { id: hover }
    QlmToolTip { text: Qlm.tr("Playback Speed"); shown: hover.hovered }
}

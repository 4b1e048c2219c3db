import QtQuick
import Quilmera

// The playback speed beside the elapsed time, shown only when it is not 1; a tap opens the speed
// sheet.
Item {
    id: chip
    objectName: "speedChip"

    readonly property real speed: Player.speed
    signal tapped()

    visible: Math.abs(speed - 1) >= 0.001
    width: visible ? label.implicitWidth + 8 : 0
    height: 20
    Accessible.role: Accessible.Button
    Accessible.name: Qlm.tr("Playback Speed")

    Rectangle {  // the ink
        anchors.fill: parent
        radius: 8
        color: area.pressed ? Theme.pressedFill : Theme.hoverFill
        visible: area.containsMouse || area.pressed
    }
    QlmText {
        id: label
        anchors.centerIn: parent
        text: Player.formatSpeed(chip.speed)
        style: "meta"
        weight: 600
        color: Theme.accent
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.tapped()
    }
    QlmToolTip { text: Qlm.tr("Playback Speed"); shown: area.containsMouse }
}

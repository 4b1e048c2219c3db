import QtQuick
import Quilmera

// One vertical band fader from -12 dB (bottom) to +12 dB (top) in 0.5 dB steps: a zero line, a
// groove, the accent fill from the cap down, and the cap. A press jumps to the pressed point,
// a drag follows the pointer, Up and Down move by 0.5 dB; every step calls `gainSet`.
Item {
    id: fader

    property real gain
    property string label
    signal gainSet(real gain)

    readonly property real capY: FaderMath.capY(gain, height)
    readonly property real column: 5

    activeFocusOnTab: enabled
    Accessible.role: Accessible.Slider
    Accessible.name: label
    Accessible.description: FaderMath.gainText(gain) + " dB"
    Accessible.onIncreaseAction: gainSet(FaderMath.nudged(gain, 1))
    Accessible.onDecreaseAction: gainSet(FaderMath.nudged(gain, -1))
    Keys.onUpPressed: gainSet(FaderMath.nudged(gain, 1))
    Keys.onDownPressed: gainSet(FaderMath.nudged(gain, -1))

    Rectangle {  // the zero line
        y: fader.height / 2 - 0.5
        width: fader.width
        height: 1
        color: Theme.divider
    }
    Rectangle {  // the groove
        x: (fader.width - fader.column) / 2
        y: 12.5
        width: fader.column
        height: Math.max(0, fader.height - 25)
        radius: 2
        color: Theme.trackInactive
    }
    Rectangle {  // the fill, from the cap down
        x: (fader.width - fader.column) / 2
        y: fader.capY
        width: fader.column
        height: Math.max(0, fader.height - 12.5 - fader.capY)
        radius: 2
        color: Theme.accent
    }
    Item {  // the cap
        objectName: "faderCap"
        x: (fader.width - width) / 2
        y: fader.capY - height / 2
        width: 16
        height: 25

        Rectangle {  // its shadow
            anchors.fill: parent
            anchors.topMargin: 1.5
            anchors.bottomMargin: -1.5
            radius: 3
            color: Qt.rgba(0, 0, 0, Theme.dark ? 0.45 : 0.22)
        }
        Rectangle {
            anchors.fill: parent
            radius: 3
            border.width: fader.activeFocus ? 1.5 : 0
            border.color: Theme.accent
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.dark ? "#8a8a8e" : "#ffffff" }
                GradientStop { position: 0.5; color: Theme.dark ? "#6c6c70" : "#ececee" }
                GradientStop { position: 0.5001; color: Theme.dark ? "#4a4a4e" : "#d4d4d8" }
                GradientStop { position: 1; color: Theme.dark ? "#3a3a3c" : "#c2c2c6" }
            }
        }
        Rectangle {  // the dark line across its middle
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 3
            color: Theme.dark ? "#1c1c1e" : "#5a5a5e"
        }
        Rectangle {  // the accent mark on it
            anchors.centerIn: parent
            width: 8
            height: 1
            color: Theme.accent
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        preventStealing: true
        onPressed: (mouse) => {
            fader.forceActiveFocus()
            fader.gainSet(FaderMath.gainAt(mouse.y, fader.height))
        }
        onPositionChanged: (mouse) => { if (pressed) fader.gainSet(FaderMath.gainAt(mouse.y, fader.height)) }
    }
}

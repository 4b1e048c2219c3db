import QtQuick
import Quilmera

// A horizontal slider. The value always comes from the caller, which sets `value` from `moved`;
// `moveEnded` follows each gesture, nudge and key press. Arrow keys nudge (mirrored right to
// left), the wheel nudges when `wheel` is true, `marker` (a number) draws a reference tick.
//   QlmSlider { from: 0.5; to: 2; step: 0.1; value: speed.value; label: Qlm.tr("Speed")
//               semanticValue: (v) => v.toFixed(1) + "x"; onMoved: (v) => speed.set(v) }
Item {
    id: slider

    property real value
    property real from: 0
    property real to: 1
    property real step: 0
    property real thumbSize: 16
    property bool wheel: false
    property var marker: undefined
    property string label
    property var semanticValue: (v) => String(v)

    signal moved(real value)
    signal moveEnded(real value)

    readonly property bool interactive: enabled && to > from
    readonly property bool rtl: LayoutMirroring.enabled
    readonly property bool dragging: area.pressed
    property var pending: undefined

    function nudge(direction) {
        if (!interactive || direction === 0) return
        const v = SliderMath.nudged(value, from, to, step, direction)
        moved(v)
        moveEnded(v)
    }
    function positionOf(v) { return SliderMath.positionOf(v, from, to, width, thumbSize, rtl) }

    implicitWidth: 200
    implicitHeight: 32
    activeFocusOnTab: interactive
    focus: false

    Accessible.role: Accessible.Slider
    Accessible.name: label
    Accessible.description: semanticValue(value)
    Accessible.onIncreaseAction: nudge(1)
    Accessible.onDecreaseAction: nudge(-1)

    Keys.onPressed: (event) => {
        const direction = SliderMath.arrowDirection(event.key, rtl)
        if (direction !== 0 && interactive) {
            nudge(direction)
            event.accepted = true
        }
    }

    Rectangle {  // the whole track
        width: slider.width
        height: 4
        radius: 2
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.pressedFill
    }
    Rectangle {  // the filled part, from the start edge to the thumb
        readonly property real thumbX: slider.positionOf(slider.value)
        x: slider.rtl ? thumbX : 0
        width: slider.rtl ? slider.width - thumbX : thumbX
        height: 4
        radius: 2
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.accent
    }
    Rectangle {  // the reference mark
        visible: typeof slider.marker === "number" && slider.to > slider.from
        x: slider.positionOf(slider.marker === undefined ? 0 : slider.marker) - 1
        width: 2
        height: 12
        radius: 1
        anchors.verticalCenter: parent.verticalCenter
        color: Qt.rgba(Theme.textSecondary.r, Theme.textSecondary.g, Theme.textSecondary.b, 0.8)
    }
    Rectangle {  // the thumb, grows while pressed
        id: thumb
        width: slider.thumbSize
        height: slider.thumbSize
        radius: width / 2
        x: slider.positionOf(slider.value) - width / 2
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.accent
        border.width: slider.activeFocus ? 2 : 0
        border.color: Theme.textPrimary
        scale: slider.dragging ? 1.35 : 1
        Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        Rectangle {  // shadow: black at 0.15, one pixel down
            z: -1
            anchors.fill: parent
            anchors.topMargin: 1
            anchors.bottomMargin: -1
            radius: width / 2
            color: Qt.rgba(0, 0, 0, 0.15)
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        enabled: slider.interactive
        cursorShape: slider.interactive ? Qt.PointingHandCursor : Qt.ArrowCursor
        preventStealing: true
        function move(x) {
            const v = SliderMath.valueAt(x, slider.from, slider.to, slider.step, slider.width, slider.thumbSize, slider.rtl)
            slider.pending = v
            slider.moved(v)
        }
        function end() {
            if (slider.pending === undefined) return
            const v = slider.pending
            slider.pending = undefined
            slider.moveEnded(v)
        }
        onPressed: (mouse) => { slider.forceActiveFocus(); move(mouse.x) }
        onPositionChanged: (mouse) => { if (pressed) move(mouse.x) }
        onReleased: end()
        onCanceled: end()
        onWheel: (wheel) => {
            if (!slider.wheel) { wheel.accepted = false; return }
            slider.nudge(SliderMath.wheelDirection(wheel.angleDelta.y))
        }
    }
}

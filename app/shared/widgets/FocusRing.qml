import QtQuick
import Quilmera

// The accent ring around a control that the keyboard is on; it shows only for focus that came
// from the keyboard (KeyboardFocus), never after a click. Place it in the control.
//   FocusRing { target: button; cornerRadius: 22 }
Rectangle {
    objectName: "focusRing"
    required property Item target
    property real cornerRadius: Math.min(12, target.height / 2)
    property bool wanted: true

    anchors.fill: parent
    anchors.margins: -3
    visible: wanted && target.KeyboardFocus.shown
    radius: cornerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
}

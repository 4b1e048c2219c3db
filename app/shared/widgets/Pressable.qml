import QtQuick
import Quilmera

// Press feedback for every custom button: the content shrinks to 0.95 while pressed (90 ms) and
// `tapped` fires on release. With `enabled` false (no action) it shows the basic cursor and gives
// no feedback. Enter and Space tap it while it has the keyboard focus, and a ring shows where the
// keyboard is (a button that draws its own look of the focus sets `focusRing` false).
//   Pressable { onTapped: controller.next(); QlmIcon { asset: "add" } }
Item {
    id: pressable

    signal tapped()
    default property alias content: content.data
    readonly property bool pressed: area.pressed
    readonly property bool hovered: area.containsMouse
    property bool focusRing: true
    property alias focusRadius: ring.cornerRadius

    implicitWidth: content.childrenRect.width
    implicitHeight: content.childrenRect.height
    activeFocusOnTab: enabled

    ActivationKeys.onActivated: pressable.tapped()

    Item {
        id: content
        anchors.fill: parent
        scale: area.pressed && area.containsPress ? 0.95 : 1
        Behavior on scale { NumberAnimation { duration: 90 } }
    }

    FocusRing {
        id: ring
        target: pressable
        wanted: pressable.focusRing
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: pressable.enabled
        hoverEnabled: pressable.enabled
        cursorShape: pressable.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: pressable.tapped()
    }
}

import QtQuick
import Quilmera

// An on/off switch: accent track when on. `toggled` fires with the new value; the caller sets
// `checked` from it. Disabled (enabled: false) when there is nothing to change.
Item {
    id: toggle

    property bool checked
    signal toggled(bool value)

    implicitWidth: 51
    implicitHeight: 31
    activeFocusOnTab: enabled
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.CheckBox
    Accessible.checked: checked
    Keys.onSpacePressed: (event) => { if (!event.isAutoRepeat) toggle.toggled(!toggle.checked) }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: toggle.checked ? Theme.accent : Theme.trackInactive
        border.width: toggle.activeFocus ? 2 : 0
        border.color: Theme.textPrimary
        Behavior on color { ColorAnimation { duration: 150 } }

        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: (toggle.checked !== LayoutMirroring.enabled) ? parent.width - width - 2 : 2
            color: "white"
            Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: toggle.enabled
        cursorShape: toggle.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: toggle.toggled(!toggle.checked)
    }
}

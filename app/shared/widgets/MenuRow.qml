import QtQuick
import Quilmera

// One item of a QlmMenu: icon, label, check mark; red when destructive, dimmed when disabled.
// Highlighted under the pointer and while it has the keyboard focus.
FocusScope {
    id: row

    property menuEntry entry
    readonly property bool divider: entry.divider === true
    readonly property bool interactive: !divider && entry.enabled !== false
    signal chosen()

    implicitWidth: content.implicitWidth + 8 + 16
    implicitHeight: divider ? 12.5 : 32
    activeFocusOnTab: interactive
    opacity: interactive || divider ? 1 : 0.4
    Accessible.role: Accessible.MenuItem
    Accessible.name: entry.label || ""
    Accessible.checked: entry.checked === true

    ActivationKeys.onActivated: if (interactive) row.chosen()

    Rectangle {  // a divider: a hairline with 6 above and below
        visible: row.divider
        y: 6
        width: row.width
        height: 0.5
        color: Theme.separator
    }
    Rectangle {
        visible: !row.divider
        x: 4
        width: row.width - 8
        height: row.height
        radius: 8
        color: area.pressed ? Theme.pressedFill : area.containsMouse || row.activeFocus ? Theme.hoverFill : "transparent"

        Row {
            id: content
            x: 8
            width: parent.width - 16
            height: parent.height
            spacing: 0
            readonly property color tint: row.entry.destructive ? Theme.danger : Theme.textPrimary

            QlmIcon {
                visible: !!row.entry.icon
                anchors.verticalCenter: parent.verticalCenter
                asset: row.entry.icon || ""
                size: 18
                color: content.tint
            }
            Item { visible: !!row.entry.icon; width: 10; height: 1 }
            QlmText {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, content.width - (row.entry.icon ? 28 : 0) - (row.entry.checked ? 28 : 0))
                text: row.entry.label || ""
                style: "body"
                color: content.tint
            }
            Item { visible: row.entry.checked === true; width: Math.max(12, content.width - label.width - (row.entry.icon ? 28 : 0) - 16); height: 1 }
            QlmIcon {
                visible: row.entry.checked === true
                anchors.verticalCenter: parent.verticalCenter
                asset: "check"
                size: 16
                color: Theme.accent
            }
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: row.interactive
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.chosen()
    }
}

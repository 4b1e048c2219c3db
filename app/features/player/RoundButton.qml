import QtQuick
import Quilmera

// A 44 px round button of the player's button bar; active ones sit on an accent tint.
Pressable {
    id: button

    property string icon
    property string tooltip
    property bool active: false
    // A click hides the tooltip until the pointer leaves, so that it never stands over the menu
    // the button opened.
    property bool tipDismissed: false

    width: 44
    height: 44
    focusRadius: 22
    Accessible.role: Accessible.Button
    Accessible.name: tooltip

    Rectangle {
        width: 44
        height: 44
        radius: 22
        color: button.active ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.15) : "transparent"
        QlmIcon {
            anchors.centerIn: parent
            asset: button.icon
            size: 20
            color: button.active ? Theme.accent : Theme.textSecondary
        }
    }
    onHoveredChanged: if (!hovered) tipDismissed = false
    Connections {
        target: button
        function onTapped() { button.tipDismissed = true }
    }
    QlmToolTip { text: button.tooltip; shown: button.hovered && !button.tipDismissed }
}

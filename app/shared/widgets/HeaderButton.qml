import QtQuick
import Quilmera

// A header icon button: alone it stands on its own glass, inside a HeaderButtonGroup it shares
// the group's. Without an action (`active` false) it is dimmed and inert but keeps its tooltip.
//   HeaderButton { icon: "assets/icons/sort_icon.png"; tooltip: Qlm.tr("Sort"); onPressed: ... }
Item {
    id: button

    property string icon
    property real iconSize: 18
    property color iconColor: Theme.accent
    property string tooltip
    property bool active: true
    // Content drawn in place of the icon (the queue badge, for one).
    default property alias extra: overlay.data
    readonly property bool inGroup: parent !== null && parent.qlmHeaderGroup === true
                                    && parent.visibleChildren.length > 1
    // A click hides the tooltip until the pointer leaves, so that it never stands over the menu
    // or popover the button opened.
    property bool tipDismissed: false

    signal pressed()

    implicitWidth: inGroup ? Math.max(40, image.width + 20) : 40
    implicitHeight: 40
    opacity: active ? 1 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: tooltip

    HeaderGlass {
        anchors.fill: parent
        visible: !button.inGroup
    }
    Pressable {
        id: press
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0
        enabled: button.active
        onTapped: {
            button.tipDismissed = true
            button.pressed()
        }
        QlmIcon {
            id: image
            anchors.centerIn: parent
            asset: button.icon
            size: button.iconSize
            color: button.iconColor
        }
    }
    Item {
        id: overlay
        anchors.fill: parent
    }
    HoverHandler {
        id: hover
        onHoveredChanged: if (!hovered) button.tipDismissed = false
    }
    QlmToolTip {
        text: button.tooltip
        shown: hover.hovered && !button.tipDismissed
    }
}

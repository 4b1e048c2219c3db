import QtQuick
import Quilmera

// A row's "More" button: a three-dot icon on a 40 px tap target that opens the track's cards.
Pressable {
    id: button
    objectName: "trackMoreButton"

    implicitWidth: 40
    implicitHeight: 40
    Accessible.role: Accessible.Button
    Accessible.name: Qlm.tr("More")
    // A click hides the tooltip until the pointer leaves, so it never stands over the cards.
    property bool tipDismissed: false
    onTapped: tipDismissed = true
    onHoveredChanged: if (!hovered) tipDismissed = false

    QlmIcon {
        anchors.centerIn: parent
        asset: "assets/icons/lists/more.svg"
        size: 20
        color: Theme.accent
    }
    HoverToolTip { text: Qlm.tr("More"); shown: button.hovered && !button.tipDismissed }
}

import QtQuick
import Quilmera

// A button of the mini player.
Pressable {
    id: button

    property string label
    property string icon
    property real iconSize: 20
    property color iconColor: Theme.textPrimary
    property bool mirrored: false

    signal activated()

    width: iconSize
    height: 32
    onTapped: button.activated()
    Accessible.role: Accessible.Button
    Accessible.name: label

    QlmIcon {
        anchors.centerIn: parent
        asset: button.icon
        size: button.iconSize
        color: button.iconColor
        mirror: button.mirrored
    }
    QlmToolTip { text: button.label; shown: button.hovered }
}

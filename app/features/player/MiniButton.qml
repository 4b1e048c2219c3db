import QtQuick
import Quilmera

// A button of the mini player: a 32 px square with its picture centred.
Pressable {
    id: button

    property string label
    property string icon
    property real iconSize: 20
    property color iconColor: Theme.textPrimary

    signal activated()

    width: 32
    height: 32
    onTapped: button.activated()
    Accessible.role: Accessible.Button
    Accessible.name: label

    QlmIcon {
        anchors.centerIn: parent
        asset: button.icon
        size: button.iconSize
        color: button.iconColor
    }
    QlmToolTip { text: button.label; shown: button.hovered }
}

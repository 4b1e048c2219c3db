import QtQuick
import Quilmera

// A 48 px stadium on glass with its content centred; a tap calls `tapped`.
Pressable {
    id: pill

    default property alias content: holder.data
    property string tooltip

    implicitHeight: 48
    implicitWidth: holder.childrenRect.width + 32

    Rectangle {
        width: pill.width
        height: pill.height
        radius: height / 2
        color: Theme.glassBackground
        border.width: 0.5
        border.color: Theme.hairline

        Rectangle {  // the light theme's soft shadow
            z: -1
            visible: !Theme.dark
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, 0.06)
        }
        Item {
            id: holder
            anchors.centerIn: parent
            width: childrenRect.width
            height: childrenRect.height
        }
    }
    HoverHandler { id: hover }
    QlmToolTip {
        text: pill.tooltip
        shown: hover.hovered
    }
}

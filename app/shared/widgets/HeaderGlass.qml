import QtQuick
import Quilmera

// The stadium-shaped raised background of header buttons, with a soft shadow.
Item {
    id: glass

    default property alias content: holder.data

    implicitWidth: Math.max(40, holder.childrenRect.width)
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 1
        radius: height / 2
        color: Qt.rgba(0, 0, 0, Theme.dark ? 0.30 : 0.08)
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.raisedBackground
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}

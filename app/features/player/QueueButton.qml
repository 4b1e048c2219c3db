import QtQuick
import Quilmera

// The header's queue button with the number of queued items; a tap shows or hides the queue panel.
HeaderButton {
    objectName: "queueButton"
    icon: "assets/icons/queue_icon.png"
    iconSize: 20
    tooltip: Qlm.tr("In Queue")
    onPressed: ShellState.queuePanelVisible.value = !ShellState.queuePanelVisible.value

    // Over the top-end corner, mirrored with the layout. The header holds the button 6 from the
    // window's top and 12 from its end: the badge reaches out by less than that, so that it
    // stays whole when the button sits at the window's edge or beside the queue panel.
    Rectangle {
        objectName: "queueBadge"
        anchors.top: parent.top
        anchors.topMargin: -4
        anchors.right: parent.right
        anchors.rightMargin: -8
        height: 18
        width: Math.max(18, count.implicitWidth + 10)
        radius: 10
        color: Theme.accent
        QlmText {
            id: count
            anchors.centerIn: parent
            style: "smallFigure"
            text: Player.queueCount
            color: Theme.readableOnAccent
        }
    }
}

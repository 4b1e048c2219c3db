import QtQuick
import Quilmera

// The header's queue button with the number of queued items; a tap shows or hides the queue panel.
HeaderButton {
    objectName: "queueButton"
    icon: "assets/icons/queue_icon.png"
    iconSize: 20
    tooltip: Qlm.tr("In Queue")
    onPressed: ShellState.queuePanelVisible.value = !ShellState.queuePanelVisible.value

    Rectangle {  // over the top-end corner, mirrored with the layout
        anchors.top: parent.top
        anchors.topMargin: -8
        anchors.right: parent.right
        anchors.rightMargin: -12
        height: 18
        width: Math.max(18, count.implicitWidth + 10)
        radius: 10
        color: Theme.accent
        QlmText {
            id: count
            anchors.centerIn: parent
            style: "meta"
            size: 11
            text: Player.queueCount
            color: Theme.readableOnAccent
        }
    }
}

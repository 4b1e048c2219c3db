import QtQuick
import Quilmera

// The circular close button of a sheet's title row: closes the sheet (or dialog) that holds it.
Pressable {
    id: button
    focusRing: false  // its own border shows the focus

    implicitWidth: 44
    implicitHeight: 44
    onTapped: Kit.closeEnclosingRoute(button)
    Accessible.role: Accessible.Button
    Accessible.name: Qlm.tr("Close")

    Rectangle {
        anchors.centerIn: parent
        width: 30
        height: 30
        radius: 15
        color: Theme.controlFill
        border.width: button.activeFocus ? 2 : 0
        border.color: Theme.textPrimary
        QlmIcon {
            anchors.centerIn: parent
            asset: "close"
            size: 15
            color: Theme.textSecondary
        }
    }
    QlmToolTip { text: Qlm.tr("Close"); shown: button.hovered }
}

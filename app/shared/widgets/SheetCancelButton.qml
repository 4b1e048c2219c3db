import QtQuick
import Quilmera

// A full-width button that closes the sheet that holds it ("Cancel" unless given a label).
Pressable {
    id: button
    focusRing: false  // its own border shows the focus

    property string label: Qlm.tr("Cancel")

    implicitWidth: 320
    implicitHeight: 50
    onTapped: Kit.closeEnclosingRoute(button)
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        width: button.width
        height: button.height
        radius: 25
        color: Theme.sheetCard
        border.width: button.activeFocus ? 2 : 0.5
        border.color: button.activeFocus ? Theme.textPrimary : Theme.hairline
        QlmText {
            anchors.centerIn: parent
            text: button.label
            style: "button"
        }
    }
}

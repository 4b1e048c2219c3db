import QtQuick
import Quilmera

// The title row of a sheet: the title centred across the row, cut with an ellipsis 48 pixels
// from both ends, and the close button at the trailing end.
Item {
    id: header

    property string title

    implicitWidth: 320
    implicitHeight: 44

    QlmText {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, header.width - 96)
        text: header.title
        style: "sheetTitle"
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.Heading
    }
    SheetCloseButton {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
    }
}

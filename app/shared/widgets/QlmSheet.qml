import QtQuick
import Quilmera

// The larger modal panel: a rounded card centred in the window, at most `maxWidth` wide and 85 %
// of the window high, 24 from its edges; content taller than that scrolls.
//   QlmSheet { id: sheet; maxWidth: 580
//              SheetHeader { title: Qlm.tr("Theme"); width: parent.width } ... }   sheet.open()
QlmDialog {
    id: sheet

    property real maxWidth: 560
    default property alias sheetContent: column.data
    readonly property real heightLimit: Math.max(0, (parent ? parent.height : 0) * 0.85)

    width: Math.max(0, Math.min(maxWidth, (parent ? parent.width : 0) - 48))
    height: Math.min(column.implicitHeight, heightLimit)

    SoftShadow {
        width: sheet.width
        height: sheet.height
        radius: 24
    }
    Rectangle {
        width: sheet.width
        height: sheet.height
        radius: 24
        color: Theme.sheet
    }
    Flickable {
        width: sheet.width
        height: sheet.height
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: column
            width: sheet.width
        }
    }
}

import QtQuick
import Quilmera

// An inner card of a sheet: the sheet palette's card colour with a hairline border.
//   SheetCard { radius: 16; padding: 16; AppearancePicker { width: parent.width } }
Rectangle {
    id: card

    property real padding: 0
    default property alias content: inner.data

    implicitWidth: inner.childrenRect.width + 2 * padding
    implicitHeight: inner.childrenRect.height + 2 * padding
    radius: 12
    color: Theme.sheetCard
    border.width: 0.5
    border.color: Theme.hairline

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: card.padding
    }
}

import QtQuick
import Quilmera

// A card of the phone screens: a rounded panel holding a column of its content, 20 inside.
//   TransferCard { width: parent.width; QlmText { text: ... } }
Rectangle {
    id: card

    property real padding: 20
    property int spacing: 10
    default property alias content: column.data

    implicitHeight: column.implicitHeight + 2 * padding
    radius: 16
    color: Theme.cardBackground
    border.width: 0.5
    border.color: Theme.hairline

    Column {
        id: column
        x: card.padding
        y: card.padding
        width: card.width - 2 * card.padding
        spacing: card.spacing
    }
}

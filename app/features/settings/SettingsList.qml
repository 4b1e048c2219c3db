import QtQuick
import Quilmera

// The scrolling body of a settings page: cards 16 apart, 16 from the top and the sides, and 100
// free at the bottom, where the floating mini player stands.
Flickable {
    id: list

    default property alias cards: column.data

    contentWidth: width
    contentHeight: column.implicitHeight + 16 + 100
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        x: 16
        y: 16
        width: list.width - 32
        spacing: 16
    }
}

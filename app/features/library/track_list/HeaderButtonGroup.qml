import QtQuick
import Quilmera

// Header buttons on one shared glass. One button looks exactly like that button alone; no
// buttons take no space.
Item {
    id: group

    default property alias buttons: row.data
    /// The row that holds the buttons, for buttons added later.
    readonly property Item buttonRow: row
    readonly property int shown: row.visibleChildren.length

    // Never hidden itself: hiding it would hide its buttons too, and they could not show again.
    implicitWidth: shown === 0 ? 0 : row.implicitWidth
    implicitHeight: shown === 0 ? 0 : 40

    HeaderGlass {
        anchors.fill: parent
        visible: group.shown > 1
    }
    Row {
        id: row
        readonly property bool qlmHeaderGroup: true
        height: 40
    }
}

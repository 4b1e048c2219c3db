import QtQuick
import Quilmera

// Header buttons on one shared glass. One button looks exactly like that button alone; no
// buttons take no space.
Item {
    id: group

    default property alias buttons: row.data
    readonly property int shown: row.visibleChildren.length

    implicitWidth: shown === 0 ? 0 : row.implicitWidth
    implicitHeight: shown === 0 ? 0 : 40
    visible: shown > 0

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

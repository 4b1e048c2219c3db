import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The scroll bar of the application's lists: a thumb without a track, 6 px wide, 10 px while
// hovered or dragged, with corners of 3, 2 px from the edge.
//   ListView { ScrollBar.vertical: ListScrollBar {} }
ScrollBar {
    id: bar

    policy: ScrollBar.AsNeeded
    padding: 2
    background: null
    contentItem: Rectangle {
        implicitWidth: bar.hovered || bar.pressed ? 10 : 6
        implicitHeight: 40
        radius: 3
        color: Theme.scrollbarThumb
        opacity: bar.policy === ScrollBar.AlwaysOn || bar.active && bar.size < 1 ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        Behavior on implicitWidth { NumberAnimation { duration: 100 } }
    }
}

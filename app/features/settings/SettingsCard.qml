pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Quilmera

// A rounded card of settings rows, one below the other, with hairlines between them that start
// 62 from the start edge (past the rows' icons). Its rows round their hover fill to its corners:
// a clip cuts only its box, never its rounded corners.
//   SettingsCard { SettingsRow { ... } SettingsRow { ... } }
Rectangle {
    id: card

    default property alias rows: column.data

    implicitWidth: 320
    implicitHeight: column.implicitHeight
    radius: 16
    color: Theme.cardBackground
    clip: true

    Column {
        id: column
        // What the rows read to round their first and last fill to the card's corners.
        readonly property real cornerRadius: card.radius
        width: card.width
    }
    Repeater {
        model: Math.max(0, column.visibleChildren.length - 1)
        Rectangle {
            required property int index
            readonly property Item above: column.visibleChildren[index]
            x: LayoutMirroring.enabled ? 0 : 62
            y: above ? above.y + above.height - height : 0
            width: card.width - 62
            height: 1 / Screen.devicePixelRatio  // one device pixel
            color: Theme.separator
        }
    }
}

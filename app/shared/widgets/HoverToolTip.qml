import QtQuick
import Quilmera

// The kit's tooltip, made only while `shown`: the rows of a long list, made as they scroll into
// sight, then carry no popup each. It stands over its parent as QlmToolTip does.
//   HoverToolTip { text: Qlm.tr("More"); shown: button.hovered }
Loader {
    id: tip

    property string text
    property bool shown: false

    anchors.fill: parent
    active: shown
    visible: active
    sourceComponent: Item {
        QlmToolTip {
            text: tip.text
            shown: true
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// The buttons of an alert: side by side in reading order, each an equal share 10 apart, when
// every label (16 px, weight 500, at the current text scale) fits its share less 24; otherwise
// stacked full width in reverse order, the last action on top.
Item {
    id: buttons

    property list<alertAction> actions
    signal chosen(int index)

    readonly property int count: actions.length
    readonly property real share: (width - (count - 1) * 10) / Math.max(1, count)
    readonly property bool sideBySide: actions.every((a) => metrics.advanceWidth(a.label) <= share - 24)

    implicitHeight: sideBySide ? 44 : count * 54 - 10

    FontMetrics {
        id: metrics
        font.family: Theme.fontFamily
        font.weight: 500
        font.pixelSize: 16 * Theme.textScale
    }

    Repeater {
        model: buttons.actions
        AlertButton {
            required property alertAction modelData
            required property int index
            readonly property int slot: buttons.sideBySide ? index : buttons.count - 1 - index
            label: modelData.label
            kind: modelData.kind
            width: buttons.sideBySide ? buttons.share : buttons.width
            height: 44
            x: buttons.sideBySide ? (LayoutMirroring.enabled ? buttons.width - (slot + 1) * (width + 10) + 10 : slot * (width + 10)) : 0
            y: buttons.sideBySide ? 0 : slot * 54
            onTapped: buttons.chosen(index)
        }
    }
}

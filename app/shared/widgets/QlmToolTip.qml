import QtQuick
import QtQuick.Templates as T
import Quilmera

// The kit's tooltip: shown after the pointer rests 600 ms over its parent while `shown`.
T.ToolTip {
    id: tip

    property bool shown: false

    visible: shown && text !== ""
    delay: 600
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    // The template has no size of its own: the box fits the text and its padding, centred
    // above the parent.
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: -implicitHeight - 6
    contentItem: QlmText { text: tip.text; style: "rowSubtitle"; color: Theme.textPrimary; elide: Text.ElideNone }
    background: Item {
        SoftShadow {
            anchors.fill: parent
            radius: 8
            offsetY: 2
            blur: 6
            color: Qt.rgba(0, 0, 0, Theme.dark ? 0.4 : 0.08)
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Theme.tooltipBackground
            border.width: Theme.dark ? 0 : 0.5
            border.color: Qt.rgba(0, 0, 0, 0x14 / 255)
        }
    }
}

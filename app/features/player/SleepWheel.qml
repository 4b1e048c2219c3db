import QtQuick
import Quilmera

// A wheel of two-digit values from 00 to count - 1 under its label; it does not wrap around.
// `picked` fires with the value that comes to rest in the middle.
Column {
    id: wheel

    property string label
    property int count
    signal picked(int value)

    function reset(value) { list.currentIndex = value }

    spacing: 4

    QlmText {
        width: wheel.width
        horizontalAlignment: Text.AlignHCenter
        text: wheel.label
        style: "listHeader"
    }
    ListView {
        id: list
        width: wheel.width
        height: 130
        clip: true
        model: wheel.count
        snapMode: ListView.SnapToItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        preferredHighlightBegin: (height - 34) / 2
        preferredHighlightEnd: (height + 34) / 2
        highlightMoveDuration: 150
        boundsBehavior: Flickable.StopAtBounds
        activeFocusOnTab: true
        Accessible.role: Accessible.SpinBox
        Accessible.name: wheel.label
        Accessible.description: String(currentIndex).padStart(2, "0")
        onCurrentIndexChanged: wheel.picked(currentIndex)
        highlight: Rectangle { radius: 10; color: Theme.sheetFill }
        delegate: QlmText {
            required property int index
            width: list.width
            height: 34
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: String(index).padStart(2, "0")
            size: 20
            color: Theme.textPrimary
            MouseArea {
                anchors.fill: parent
                onClicked: list.currentIndex = parent.index
            }
        }
    }
}

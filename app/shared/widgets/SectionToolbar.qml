import QtQuick
import Quilmera

// The 52 px header of a section: `leading` at the start edge, the `trailing` row at the end, and
// the title centred in the whole bar whatever the sides hold, limited by the wider side.
//   SectionToolbar { title: Qlm.tr("Tracks"); leading: [ToolbarBackButton {}]; trailing: [SortMenuButton {}] }
Rectangle {
    id: bar

    property string title
    property alias leading: leadingRow.data
    property alias trailing: trailingRow.data

    readonly property real side: Math.max(leadingRow.width, trailingRow.width)
    readonly property real titleRoom: Math.max(0, Math.min(inner.width,
                                              side > 0 ? inner.width - 2 * (side + 8) : inner.width))

    implicitHeight: 52
    color: Theme.sidebarBackground

    Item {
        id: inner
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12

        Row {
            id: leadingRow
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
        }
        Row {
            id: trailingRow
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
        }
    }
    FixedTextSize {
        anchors.centerIn: parent
        width: bar.titleRoom
        height: parent.height

        TextMetrics {
            id: oneLine

            readonly property var titleStyle: Theme.textStyle("headerTitle")

            font.family: Theme.fontFamily
            font.pixelSize: titleStyle.size
            font.weight: titleStyle.weight
            text: bar.title
        }
        QlmText {
            readonly property bool fits: oneLine.advanceWidth <= parent.width
            anchors.centerIn: parent
            width: parent.width
            style: "headerTitle"
            text: bar.title
            size: fits ? textStyleValue.size : 15
            lineHeight: fits ? 1 : 1.15
            maximumLineCount: fits ? 1 : 2
            wrapMode: fits ? Text.NoWrap : Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}

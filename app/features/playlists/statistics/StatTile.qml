import QtQuick
import Quilmera

// A statistics tile: its picture on a square, the label over the value. The tile of the charted
// metric has an accent border and a filled square.
Pressable {
    id: tile

    property string label
    property string picture
    property string value
    property bool selected: false

    height: 76
    Accessible.role: Accessible.Button
    Accessible.name: label + " " + value

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.surface
        border.width: tile.selected ? 1.5 : 0
        border.color: Theme.accent
    }
    Row {
        x: 14
        width: parent.width - 28
        height: parent.height
        spacing: 12
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: 10
            color: tile.selected ? Theme.accent : Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)
            QlmIcon {
                anchors.centerIn: parent
                asset: tile.picture
                size: 20
                color: tile.selected ? Theme.readableOnAccent : Theme.accent
            }
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 48
            QlmText { width: parent.width; horizontalAlignment: Text.AlignLeft; text: tile.label; style: "rowDetail" }
            QlmText {  // figures read left to right, on the label's side
                width: parent.width
                horizontalAlignment: L10n.isRtl ? Text.AlignRight : Text.AlignLeft
                LayoutMirroring.enabled: false
                text: tile.value
                size: 20
                weight: 500
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
            }
        }
    }
}

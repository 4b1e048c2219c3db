pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// A card of action rows in a track's cards: icon tile and label per row, hairlines between them;
// destructive entries in the danger colour.
SheetCard {
    id: card

    property list<menuEntry> entries
    signal chosen(var value)

    height: rows.implicitHeight

    Column {
        id: rows
        width: parent.width
        Repeater {
            model: card.entries
            delegate: Pressable {
                id: action
                focusRing: false  // the highlight shows the focus
                required property menuEntry modelData
                required property int index
                objectName: "trackAction" + modelData.value
                width: rows.width
                height: Math.max(52, label.implicitHeight + 18)
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                onTapped: card.chosen(modelData.value)

                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: action.hovered || action.KeyboardFocus.shown ? Theme.hoverFill : "transparent"
                }
                Row {
                    x: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 28
                    spacing: 14
                    IconTile {
                        anchors.verticalCenter: parent.verticalCenter
                        icon: action.modelData.icon
                        destructive: action.modelData.destructive
                    }
                    QlmText {
                        id: label
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 48
                        horizontalAlignment: Text.AlignLeft
                        text: action.modelData.label
                        style: "rowTitle"
                        color: action.modelData.destructive ? Theme.danger : Theme.textPrimary
                        wrapMode: Text.Wrap
                    }
                }
                Rectangle {
                    visible: action.index < card.entries.length - 1
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 62
                    height: 0.5
                    color: Theme.separator
                }
            }
        }
    }
}

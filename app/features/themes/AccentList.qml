pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// One row per accent: its swatch for the theme in use, its label, and a check mark on the stored
// accent. `chosen` gives the tapped accent's key.
Column {
    id: list

    signal chosen(string key)

    Repeater {
        model: Theme.accents
        Pressable {
            id: row
            required property var modelData
            required property int index
            readonly property bool current: ThemeController.accentKey === modelData.key
            width: list.width
            height: 52
            onTapped: list.chosen(modelData.key)
            Accessible.role: Accessible.RadioButton
            Accessible.name: Qlm.tr(modelData.label)
            Accessible.checked: current

            Item {
                width: row.width
                height: row.height
                Rectangle {
                    id: swatch
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28
                    height: 28
                    radius: 8
                    color: row.modelData.swatch
                    border.width: 0.5
                    border.color: Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.15)
                }
                QlmText {
                    anchors.left: swatch.right
                    anchors.leftMargin: 14
                    anchors.right: check.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: Qlm.tr(row.modelData.label)
                    style: "rowTitle"
                    weight: row.current ? 500 : 400
                }
                QlmIcon {
                    id: check
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.current
                    asset: "check"
                    size: 18
                    color: Theme.accent
                }
                Rectangle {  // hairline to the next row, from 58 on
                    visible: row.index < list.children.length - 2
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    anchors.leftMargin: 58
                    anchors.right: parent.right
                    height: 0.5
                    color: Theme.separator
                }
            }
        }
    }
}

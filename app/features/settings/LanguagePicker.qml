pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Quilmera

// The rows of the language picker, worked out again whenever the language changes: the current
// language first with a check mark, then the others in table order. Each row gives the native
// name and, when it reads differently, the language's name in the interface language.
Column {
    id: picker
    objectName: "languagePicker"

    signal closeRequested()

    Repeater {
        model: SettingsState.languageRows
        Pressable {
            id: row
            objectName: "languageRow"
            required property var modelData
            required property int index
            readonly property string code: modelData.code
            readonly property bool current: modelData.current

            width: picker.width
            height: Math.max(56, names.implicitHeight + 16)
            Accessible.role: Accessible.RadioButton
            Accessible.name: modelData.nativeName
            Accessible.checked: current
            onTapped: if (SettingsState.pickLanguage(row.code)) picker.closeRequested()

            Item {
                width: row.width
                height: row.height
                Rectangle {
                    anchors.fill: parent
                    visible: row.hovered && !row.current
                    color: Theme.hoverFill
                }
                Column {
                    id: names
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.right: check.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    QlmText {
                        width: parent.width
                        text: row.modelData.nativeName
                        style: "rowTitle"
                        weight: row.current ? 500 : 400
                        // Names in another script keep to the start edge like the others.
                        horizontalAlignment: Text.AlignLeft
                    }
                    QlmText {
                        visible: text !== ""
                        width: parent.width
                        text: row.modelData.subtitle
                        style: "rowDetail"
                        horizontalAlignment: Text.AlignLeft
                    }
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
                Rectangle {  // hairline to the next row, from 16 on
                    visible: row.index < picker.children.length - 2
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    anchors.leftMargin: 16
                    anchors.right: parent.right
                    height: 1 / Screen.devicePixelRatio  // one device pixel
                    color: Theme.separator
                }
            }
        }
    }
}

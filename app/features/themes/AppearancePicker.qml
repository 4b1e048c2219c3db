pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// Three options of the theme mode (system, light, dark), each a miniature screen with a mark and
// its name; a tap sets the mode.
Row {
    id: picker

    readonly property var options: [
        {mode: 0, label: Qlm.tr("System")}, {mode: 1, label: Qlm.tr("Light")}, {mode: 2, label: Qlm.tr("Dark")}
    ]

    spacing: 12

    Repeater {
        model: picker.options
        Pressable {
            id: option
            required property var modelData
            readonly property bool current: ThemeController.mode === modelData.mode
            width: (picker.width - 2 * picker.spacing) / 3
            height: column.implicitHeight
            onTapped: ThemeController.setMode(modelData.mode)
            Accessible.role: Accessible.RadioButton
            Accessible.name: modelData.label
            Accessible.checked: current

            Column {
                id: column
                width: option.width
                spacing: 8
                Rectangle {
                    width: parent.width
                    height: 112
                    radius: 12
                    color: "transparent"
                    border.width: 2.5
                    border.color: option.current ? Theme.accent : "transparent"
                    MiniatureScreen {
                        anchors.fill: parent
                        anchors.margins: 4
                        mode: option.modelData.mode
                    }
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 6
                    QlmIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        asset: option.current ? "check-circle" : "circle"
                        size: 18
                        color: option.current ? Theme.accent : Theme.textSecondary
                    }
                    QlmText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, column.width - 24)
                        text: option.modelData.label
                        style: "pill"
                        weight: option.current ? 500 : 400
                    }
                }
            }
        }
    }
}

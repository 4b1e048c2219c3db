pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// Three chips for the text size; the sample letters keep their own size whatever the setting.
Row {
    id: picker

    property color chipColor: Theme.sheetFill
    readonly property var levels: [
        {level: 0, label: Qlm.tr("Smaller"), letter: 16}, {level: 1, label: Qlm.tr("Default"), letter: 22},
        {level: 2, label: Qlm.tr("Larger"), letter: 30}
    ]

    spacing: 10

    Repeater {
        model: picker.levels
        Pressable {
            id: chip
            required property var modelData
            readonly property bool current: ThemeController.textSize === modelData.level
            readonly property color ink: current ? Theme.readableForeground(Theme.accent) : Theme.textPrimary
            width: (picker.width - 2 * picker.spacing) / 3
            height: Math.max(80, column.implicitHeight + 16)
            onTapped: ThemeController.setTextSize(modelData.level)
            Accessible.role: Accessible.RadioButton
            Accessible.name: modelData.label
            Accessible.checked: current

            Rectangle {
                width: chip.width
                height: chip.height
                radius: 14
                color: chip.current ? Theme.accent : picker.chipColor
                Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutCubic } }
                Column {
                    id: column
                    anchors.centerIn: parent
                    width: parent.width - 12
                    Item {
                        width: parent.width
                        height: 34
                        TextScale.mode: TextScale.Fixed
                        QlmText {
                            anchors.bottom: parent.bottom
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "A"
                            size: chip.modelData.letter
                            weight: 500
                            color: chip.ink
                        }
                    }
                    QlmText {
                        width: parent.width
                        text: chip.modelData.label
                        style: "listHeader"
                        color: chip.ink
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                    }
                }
            }
        }
    }
}

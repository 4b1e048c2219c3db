pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// The presets: a title row with Delete (for a user preset) and Save Preset (for the custom
// curve), and a strip of chips that scrolls sideways by dragging or with the mouse wheel. The
// selected chip is brought to the middle of the strip whenever the selection changes.
Column {
    id: section

    spacing: 12

    Row {
        width: section.width
        spacing: 8
        QlmText {
            width: section.width - (deleteButton.visible ? deleteButton.width + 8 : 0)
                   - (saveButton.visible ? saveButton.width + 8 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: Qlm.tr("Presets")
            style: "sectionTitle"
        }
        EqPillButton {
            id: deleteButton
            objectName: "deletePresetButton"
            visible: EqualizerPanel.canDelete
            anchors.verticalCenter: parent.verticalCenter
            label: Qlm.tr("Delete")
            destructive: true
            onTapped: EqualizerPanel.deletePreset()
        }
        EqPillButton {
            id: saveButton
            objectName: "savePresetButton"
            visible: EqualizerPanel.canSave
            anchors.verticalCenter: parent.verticalCenter
            label: Qlm.tr("Save Preset")
            onTapped: EqualizerPanel.savePreset()
        }
    }
    Item {
        width: section.width
        height: 36
        ListView {
            id: strip
            objectName: "presetStrip"
            anchors.fill: parent
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: EqualizerPanel.presets

            property string seenSelection
            readonly property string selection: EqualizerPanel.selectedPresetId
            onSelectionChanged: Qt.callLater(revealSelection)
            Component.onCompleted: Qt.callLater(revealSelection)

            // Animates to where positionViewAtIndex puts the selected chip: centred, within bounds.
            function revealSelection() {
                if (selection === seenSelection) return
                seenSelection = selection
                const model = EqualizerPanel.presets
                const index = model.findIndex((p) => p.selected)
                if (index < 0) return
                reveal.stop()
                const from = contentX
                positionViewAtIndex(index, ListView.Center)
                reveal.to = contentX
                contentX = from
                reveal.restart()
            }
            NumberAnimation { id: reveal; target: strip; property: "contentX"; duration: 250; easing.type: Easing.OutCubic }

            delegate: Pressable {
                id: chip
                required property var modelData
                objectName: "presetChip_" + modelData.id
                width: chipText.implicitWidth + 32
                height: 36
                onTapped: EqualizerPanel.applyPreset(modelData.id)
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData.title
                Accessible.checked: modelData.selected

                Rectangle {
                    width: chip.width
                    height: chip.height
                    radius: height / 2
                    color: chip.modelData.selected ? Theme.accent : Theme.cardBackground
                    QlmText {
                        id: chipText
                        anchors.centerIn: parent
                        text: chip.modelData.title
                        style: "chip"
                        color: chip.modelData.selected ? Theme.readableForeground(Theme.accent) : Theme.textPrimary
                    }
                }
            }
        }
        MouseArea {  // a vertical wheel turn scrolls the strip sideways, when there is room
            anchors.fill: strip
            acceptedButtons: Qt.NoButton
            onWheel: (wheel) => {
                const room = strip.contentWidth - strip.width
                if (room <= 0 || wheel.angleDelta.x !== 0 || wheel.angleDelta.y === 0) {
                    wheel.accepted = false
                    return
                }
                strip.contentX = Math.max(strip.originX, Math.min(strip.contentX - wheel.angleDelta.y, strip.originX + room))
            }
        }
    }
}

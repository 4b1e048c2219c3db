import QtQuick
import Quilmera

// The advanced settings: the crossfade length and whether track rows show the play count and the
// duration. The back button returns to the settings list.
Item {
    objectName: "advancedSettingsPage"

    SectionToolbar {
        id: toolbar
        anchors.left: parent.left
        anchors.right: parent.right
        title: Qlm.tr("Advanced Settings")
        leading: [
            ToolbarBackButton {
                objectName: "advancedBack"
                onPressed: SettingsState.closeAdvanced()
            }
        ]
    }
    SettingsList {
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        SettingsCard {
            width: parent.width
            Column {
                width: parent.width
                bottomPadding: 12
                SettingsRow {
                    width: parent.width
                    icon: "assets/icons/settings/graphic-eq.svg"
                    plainTile: true
                    title: Qlm.tr("Crossfade Duration")
                    value: SettingsState.crossfadeText
                }
                QlmSlider {
                    objectName: "crossfadeSlider"
                    x: LayoutMirroring.enabled ? 14 : 62
                    width: parent.width - 62 - 14
                    height: 32
                    from: 0
                    to: 12
                    step: 1
                    thumbSize: 16
                    wheel: false
                    value: SettingsState.crossfade.seconds
                    label: Qlm.tr("Crossfade Duration")
                    semanticValue: (v) => SettingsState.crossfadeLabel(v)
                    onMoved: (v) => SettingsState.setCrossfade(v)
                }
            }
        }
        SettingsCard {
            width: parent.width
            SettingsRow {
                width: parent.width
                icon: "assets/icons/settings/tag.svg"
                plainTile: true
                title: Qlm.tr("Show play count")
                QlmSwitch {
                    objectName: "playCountSwitch"
                    checked: SettingsState.display.playCount
                    Accessible.name: Qlm.tr("Show play count")
                    onToggled: (value) => SettingsState.display.playCount = value
                }
            }
            SettingsRow {
                width: parent.width
                icon: "assets/icons/lists/clock.svg"
                plainTile: true
                title: Qlm.tr("Show track duration")
                QlmSwitch {
                    objectName: "durationSwitch"
                    checked: SettingsState.display.duration
                    Accessible.name: Qlm.tr("Show track duration")
                    onToggled: (value) => SettingsState.display.duration = value
                }
            }
        }
    }
}

import QtQuick
import Quilmera

// The settings section: cards of rows for the equalizer, the advanced page, the language, the
// theme, the support mail, backup and restore, and the about dialog. It keeps no values of its
// own; while SettingsState.advancedOpen is true it shows the advanced page instead.
Rectangle {
    id: screen
    objectName: "settingsScreen"

    readonly property bool advanced: SettingsState.advancedOpen.value

    color: Theme.background

    Item {
        anchors.fill: parent
        visible: !screen.advanced

        SectionToolbar {
            id: toolbar
            anchors.left: parent.left
            anchors.right: parent.right
            title: Qlm.tr("Settings")
        }
        SettingsList {
            anchors.top: toolbar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom

            SettingsCard {
                width: parent.width
                SettingsRow {
                    objectName: "equalizerRow"
                    width: parent.width
                    icon: "assets/icons/lists/tune.svg"
                    title: Qlm.tr("Equalizer")
                    tappable: true
                    onTapped: SettingsState.openEqualizer()
                }
            }
            SettingsCard {
                width: parent.width
                SettingsRow {
                    objectName: "advancedRow"
                    width: parent.width
                    icon: "assets/icons/settings/advanced.svg"
                    title: Qlm.tr("Advanced Settings")
                    tappable: true
                    onTapped: SettingsState.openAdvanced()
                }
                SettingsRow {
                    objectName: "languagesRow"
                    width: parent.width
                    icon: "assets/icons/settings/translate.svg"
                    title: Qlm.tr("Languages")
                    value: SettingsState.languageName
                    tappable: true
                    onTapped: languagePicker.open()
                }
                SettingsRow {
                    objectName: "themeRow"
                    width: parent.width
                    icon: "palette"
                    title: Qlm.tr("Theme")
                    tappable: true
                    onTapped: themeDialog.open()
                }
            }
            SettingsCard {
                width: parent.width
                SettingsRow {
                    objectName: "contactRow"
                    width: parent.width
                    icon: "assets/icons/settings/mail.svg"
                    title: Qlm.tr("Contact Us")
                    tappable: true
                    onTapped: SettingsState.contactUs(screen)
                }
            }
            SettingsCard {
                width: parent.width
                SettingsRow {
                    objectName: "backupRow"
                    width: parent.width
                    icon: "assets/icons/settings/backup.svg"
                    title: Qlm.tr("Backup")
                    tappable: true
                    onTapped: BackupFlows.startBackup(screen)
                }
                SettingsRow {
                    objectName: "restoreRow"
                    width: parent.width
                    icon: "assets/icons/settings/restore.svg"
                    title: Qlm.tr("Restore")
                    tappable: true
                    onTapped: BackupFlows.startRestore(screen)
                }
            }
            SettingsCard {
                width: parent.width
                SettingsRow {
                    objectName: "aboutRow"
                    width: parent.width
                    icon: "info"
                    title: Qlm.tr("About")
                    tappable: true
                    onTapped: SettingsState.showAbout(screen)
                }
            }
        }
    }
    Loader {
        anchors.fill: parent
        active: screen.advanced
        sourceComponent: AdvancedSettingsPage {}
    }

    LanguagePickerSheet { id: languagePicker }
    ThemeDialog { id: themeDialog }
}

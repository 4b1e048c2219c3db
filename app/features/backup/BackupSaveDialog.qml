import QtQuick
import Quilmera

// The save sheet of a backup: the suggested file name with the track count, the folder with
// "Change", and "Cancel" / "Save". Its rules live in `model` (BackupSaveSheet).
QlmSheet {
    id: sheet

    property QtObject model

    maxWidth: 420
    onFinished: {
        if (model)
            model.dismiss()
        destroy()
    }
    onOpened: content.forceActiveFocus()

    Connections {
        target: sheet.model
        function onFinished() { sheet.done(undefined) }
    }

    Column {
        id: content
        x: 20
        width: sheet.width - 40
        spacing: 8
        topPadding: 12
        bottomPadding: 20
        focus: true
        Keys.onReturnPressed: sheet.model.save()
        Keys.onEnterPressed: sheet.model.save()

        SheetHeader {
            width: parent.width
            title: Qlm.tr("Backup")
        }
        SheetCard {
            width: parent.width
            radius: 16
            padding: 14
            Row {
                width: parent.width
                spacing: 12
                QlmIcon { asset: "assets/backup/archive.svg"; size: 28; color: Theme.accent }
                Column {
                    width: parent.width - 40
                    spacing: 2
                    QlmText {
                        width: parent.width
                        text: sheet.model ? sheet.model.suggestedName : ""
                        style: "rowTitle"
                        wrapMode: Text.WrapAnywhere
                        maximumLineCount: 2
                        LayoutMirroring.enabled: false
                    }
                    QlmText {
                        text: Qlm.tr("%@ Tracks", [sheet.model ? sheet.model.tracks : 0])
                        style: "rowSubtitle"
                    }
                }
            }
        }
        QlmText {
            leftPadding: 4
            topPadding: 8
            text: Qlm.tr("Save to")
            style: "sectionHead"
        }
        SheetCard {
            width: parent.width
            radius: 16
            padding: 14
            Row {
                width: parent.width
                spacing: 12
                QlmIcon { asset: "assets/backup/folder.svg"; size: 28; color: Theme.accent }
                Column {
                    width: parent.width - 40 - change.width - 12
                    spacing: 2
                    QlmText {
                        width: parent.width
                        text: sheet.model ? sheet.model.folderTitle : ""
                        style: "rowTitle"
                    }
                    QlmText {
                        id: folderPath
                        width: parent.width
                        text: sheet.model ? sheet.model.folder : ""
                        style: "rowSubtitle"
                        wrapMode: Text.WrapAnywhere
                        maximumLineCount: 2
                        LayoutMirroring.enabled: false
                        HoverHandler { id: pathHover }
                        QlmToolTip { visible: pathHover.hovered; text: folderPath.text }
                    }
                }
                AlertButton {
                    id: change
                    label: Qlm.tr("Change")
                    kind: "cancel"
                    onTapped: sheet.model.change()
                }
            }
        }
        Item { width: 1; height: 8 }
        Row {
            width: parent.width
            spacing: 12
            AlertButton {
                width: (parent.width - 12) / 2
                label: Qlm.tr("Cancel")
                kind: "cancel"
                onTapped: sheet.model.dismiss()
            }
            AlertButton {
                width: (parent.width - 12) / 2
                label: Qlm.tr("Save")
                kind: "plain"
                onTapped: sheet.model.save()
            }
        }
    }
}

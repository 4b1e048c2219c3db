import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The sheet to type, paste or import the current track's lyrics, and to save or remove them. Its
// rules live in LyricsEditSession; it closes with the session (after a save, a removal, a
// cancel, or when the track changes).
QlmDialog {
    id: sheet

    property alias initialText: session.initialText

    barrierDismissible: false
    width: Math.max(0, Math.min(640, (parent ? parent.width : 0) - 48))
    height: Math.min(600, (parent ? parent.height : 0) * 0.85)
    onOpened: area.forceActiveFocus()
    onFinished: destroy()

    LyricsEditSession {
        id: session
        onCloseRequested: sheet.close()
        onTextReplaced: (text) => area.text = text
    }
    LyricsQuestion {
        id: question
        question: session.question
        onAnswered: (confirmed) => session.answer(confirmed)
    }
    Connections {
        target: session
        function onQuestionChanged() {
            if (session.question.asked) question.open()
            else if (question.opened) question.close()
        }
    }

    SoftShadow { width: sheet.width; height: sheet.height; radius: 24 }
    Rectangle {
        objectName: "lyricsEditDialog"
        width: sheet.width
        height: sheet.height
        radius: 24
        color: Theme.sheet
        Keys.onEscapePressed: session.cancel()

        LyricsDialogHeader {
            id: header
            width: parent.width
            title: session.title
            cancelCloses: false
            onCancelled: session.cancel()
            LyricsTextButton {
                objectName: "lyricsEditSave"
                label: Qlm.tr("Save")
                weight: 600
                enabled: session.changed
                onTapped: session.save()
            }
        }
        Rectangle {
            id: box
            x: 16
            anchors.top: header.bottom
            anchors.bottom: hint.top
            anchors.bottomMargin: 8
            width: parent.width - 32
            radius: 12
            color: Theme.sheetCard
            border.width: 0.5
            border.color: Theme.hairline

            ScrollView {
                anchors.fill: parent
                anchors.margins: 4
                TextArea {
                    id: area
                    objectName: "lyricsEditText"
                    text: session.initialText
                    onTextChanged: session.text = text
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    font.family: "monospace"
                    font.pixelSize: 14 * Theme.textScale
                    color: Theme.textPrimary
                    placeholderText: Qlm.tr("Paste or type lyrics here")
                    placeholderTextColor: Theme.textHint
                    background: null
                    LayoutMirroring.enabled: false
                    LineDirections { edit: area }
                }
            }
        }
        QlmText {
            id: hint
            objectName: "lyricsEditHint"
            x: 20
            width: parent.width - 40
            anchors.bottom: actions.top
            anchors.bottomMargin: 4
            text: session.importError !== "" ? session.importError
                                            : Qlm.tr("Start a line with a time like [01:23.45] to sync it with the track.")
            style: "rowSubtitle"
            color: session.importError !== "" ? Theme.danger : Theme.textSecondary
            wrapMode: Text.Wrap
        }
        Item {
            id: actions
            x: 12
            width: parent.width - 24
            height: 48
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 6

            Pressable {
                objectName: "lyricsImportButton"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: importRow.implicitWidth + 16
                height: 40
                onTapped: session.importFile()
                Accessible.role: Accessible.Button
                Accessible.name: Qlm.tr("Import .lrc File")
                Row {
                    id: importRow
                    anchors.centerIn: parent
                    spacing: 6
                    QlmIcon { anchors.verticalCenter: parent.verticalCenter; asset: "assets/icons/music-note.svg"; size: 18; color: Theme.accent }
                    QlmText { anchors.verticalCenter: parent.verticalCenter; text: Qlm.tr("Import .lrc File"); style: "body"; color: Theme.accent }
                }
            }
            Pressable {
                id: removeButton
                objectName: "lyricsEditRemove"
                visible: session.hadLyrics
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 40
                onTapped: session.remove()
                Accessible.role: Accessible.Button
                Accessible.name: Qlm.tr("Remove Lyrics")
                QlmIcon { anchors.centerIn: parent; asset: "assets/icons/delete.svg"; size: 22; color: Theme.danger }
                QlmToolTip { text: Qlm.tr("Remove Lyrics"); shown: removeButton.hovered }
            }
        }
    }
}

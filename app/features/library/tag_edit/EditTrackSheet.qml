import QtQuick
import Quilmera

// The edit-track sheet: the header with Cancel and Done, the cover with its picker, the five
// fields and the error of a refused save. The rules (the snapshot, the digits-only number, the
// cover checks, saving and its notice) are the EditTrackController's.
QlmSheet {
    id: sheet
    objectName: "editTrackSheet"

    property EditTrackRequest request

    maxWidth: 480

    component FieldDivider: Rectangle {
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: parent.right
        height: 0.5
        antialiasing: true
        color: Theme.separator
    }

    onFinished: {
        if (request)
            request.close()
        destroy()
    }
    // The window going away closes the sheet unanswered.
    Component.onDestruction: if (request) request.close()

    EditTrackController {
        id: editor
        trackId: sheet.request ? sheet.request.trackId : ""
        onCloseRequested: sheet.dismiss()
    }

    Column {
        id: column
        x: 16
        width: sheet.width - 32
        topPadding: 12
        bottomPadding: 24

        EditTrackHeader {
            width: column.width
            saving: editor.saving
            onSaveTapped: editor.save()
        }
        Item { width: 1; height: 12 }
        EditTrackCover {
            anchors.horizontalCenter: parent.horizontalCenter
            artworkId: editor.artworkId
            chosenCover: editor.chosenCover
            onTapped: editor.pickCover()
        }
        Item { width: 1; height: 20 }
        SheetCard {
            width: column.width
            radius: 12
            Column {
                width: parent.width
                EditTrackFieldRow {
                    objectName: "editTitleField"
                    width: parent.width
                    label: Qlm.tr("Title")
                    hint: Qlm.tr("Enter Title")
                    text: editor.title
                    focus: true
                    onEdited: (text) => editor.title = text
                }
                FieldDivider {}
                EditTrackFieldRow {
                    objectName: "editArtistField"
                    width: parent.width
                    label: Qlm.tr("Artist")
                    hint: Qlm.tr("Enter Artist")
                    text: editor.artist
                    onEdited: (text) => editor.artist = text
                }
                FieldDivider {}
                EditTrackFieldRow {
                    objectName: "editAlbumField"
                    width: parent.width
                    label: Qlm.tr("Album")
                    hint: Qlm.tr("Enter Album")
                    text: editor.album
                    onEdited: (text) => editor.album = text
                }
                FieldDivider {}
                EditTrackFieldRow {
                    objectName: "editGenreField"
                    width: parent.width
                    label: Qlm.tr("Genre")
                    hint: Qlm.tr("Enter Genre")
                    text: editor.genre
                    onEdited: (text) => editor.genre = text
                }
                FieldDivider {}
                EditTrackFieldRow {
                    objectName: "editTrackNumberField"
                    width: parent.width
                    label: Qlm.tr("Track No.")
                    hint: Qlm.tr("Enter track number")
                    numeric: true
                    text: editor.trackNumber
                    onEdited: (text) => editor.trackNumber = text
                    onSubmitted: editor.save()
                }
            }
        }
        QlmText {
            objectName: "editTrackError"
            width: column.width
            visible: editor.errorText !== ""
            topPadding: 10
            leftPadding: 4
            rightPadding: 4
            text: editor.errorText
            wrapMode: Text.Wrap
            style: "caption"
            color: Theme.danger
        }
    }
}

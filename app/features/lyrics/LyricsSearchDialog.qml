pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The sheet to search LRCLIB with other terms than the file's tags; when nothing matches
// directly it lists the versions found. Its rules live in LyricsSearchSession.
QlmDialog {
    id: sheet

    width: Math.max(0, Math.min(520, (parent ? parent.width : 0) - 48))
    height: Math.min(640, (parent ? parent.height : 0) * 0.85, header.height + content.implicitHeight)
    onFinished: destroy()

    LyricsSearchSession {
        id: session
        onCloseRequested: sheet.close()
        onPrefilled: (focusArtist) => {
            titleField.text = session.title
            artistField.text = session.artist
            if (focusArtist) artistField.forceActiveFocus()
            else titleField.forceActiveFocus()
        }
    }

    SoftShadow { width: sheet.width; height: sheet.height; radius: 24 }
    Rectangle {
        objectName: "lyricsSearchDialog"
        width: sheet.width
        height: sheet.height
        radius: 24
        color: Theme.sheet

        LyricsDialogHeader {
            id: header
            width: parent.width
            title: Qlm.tr("Search with Different Details")
        }
        Flickable {
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: content.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: content
                x: 16
                width: parent.width - 32
                spacing: 12
                bottomPadding: 20

                SheetCard {
                    width: parent.width
                    height: 97
                    LyricsField {
                        id: titleField
                        objectName: "lyricsSearchTitle"
                        width: parent.width
                        hint: Qlm.tr("Title")
                        onTextChanged: session.title = text
                        onSubmitted: artistField.forceActiveFocus()
                        KeyNavigation.tab: artistField
                    }
                    Rectangle { x: 16; y: 48; width: parent.width - 16; height: 0.5; color: Theme.hairline }
                    LyricsField {
                        id: artistField
                        objectName: "lyricsSearchArtist"
                        y: 49
                        width: parent.width
                        hint: Qlm.tr("Artist")
                        onTextChanged: session.artist = text
                        onSubmitted: session.search()
                    }
                }
                Column {
                    width: parent.width
                    spacing: 4
                    Repeater {
                        model: [session.fromFile,
                                Qlm.tr("Used for this track's lyrics searches only. The track itself isn't changed."),
                                LyricsPanelModel.disclosure]
                        QlmText {
                            required property string modelData
                            width: parent.width
                            text: modelData
                            style: "rowSubtitle"
                            wrapMode: Text.Wrap
                        }
                    }
                }
                Pressable {
                    objectName: "lyricsSearchButton"
                    width: parent.width
                    height: 48
                    enabled: session.canSearch
                    onTapped: session.search()
                    Accessible.role: Accessible.Button
                    Accessible.name: Qlm.tr("Search")
                    Rectangle {
                        width: parent.width
                        height: 48
                        radius: 14
                        color: Theme.accent
                        opacity: session.canSearch ? 1 : 0.4
                        QlmText {
                            visible: !session.searching
                            anchors.centerIn: parent
                            text: Qlm.tr("Search")
                            style: "primaryButton"
                            color: Theme.readableForeground(Theme.accent)
                        }
                        BusyIndicator {
                            visible: session.searching
                            running: visible
                            anchors.centerIn: parent
                            width: 28
                            height: 28
                            palette.dark: "white"
                        }
                    }
                }
                QlmText {
                    objectName: "lyricsSearchError"
                    visible: session.errorText !== ""
                    width: parent.width
                    text: session.errorText
                    color: Theme.danger
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
                QlmText {
                    objectName: "lyricsSearchNothing"
                    visible: session.searched && session.records.length === 0
                    width: parent.width
                    text: Qlm.tr("No lyrics found")
                    color: Theme.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                }
                Column {
                    visible: session.searched && session.records.length > 0
                    width: parent.width
                    spacing: 10
                    QlmText {
                        width: parent.width
                        text: Qlm.tr("No exact match. Choose a version:")
                        style: "sectionHead"
                    }
                    LrclibRecordList {
                        width: parent.width
                        records: session.records
                        interactive: !session.storing
                        onChosen: (index) => session.use(index)
                    }
                    LyricsVersionsFooter { width: parent.width }
                }
            }
        }
    }
}

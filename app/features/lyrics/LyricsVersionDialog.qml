import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The sheet to choose one of the LRCLIB versions for the current track. Its rules live in
// LyricsVersionSession.
QlmDialog {
    id: sheet

    width: Math.max(0, Math.min(520, (parent ? parent.width : 0) - 48))
    height: Math.min(640, (parent ? parent.height : 0) * 0.85, header.height + Math.max(160, body.implicitHeight))
    onFinished: destroy()

    LyricsVersionSession {
        id: session
        onCloseRequested: sheet.close()
    }

    SoftShadow { width: sheet.width; height: sheet.height; radius: 24 }
    Rectangle {
        objectName: "lyricsVersionDialog"
        width: sheet.width
        height: sheet.height
        radius: 24
        color: Theme.sheet

        LyricsDialogHeader {
            id: header
            width: parent.width
            title: Qlm.tr("Choose a Version")
        }
        BusyIndicator {
            visible: !session.loaded
            running: visible
            anchors.centerIn: parent
            palette.dark: Theme.accent
        }
        Column {
            visible: session.loaded && session.records.length === 0
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 10
            QlmIcon { anchors.horizontalCenter: parent.horizontalCenter; asset: "assets/icons/lists/search.svg"; size: 36; color: Theme.accent }
            QlmText {
                objectName: "lyricsNoVersions"
                anchors.horizontalCenter: parent.horizontalCenter
                text: Qlm.tr("No versions found")
                weight: 600
            }
            QlmText {
                width: parent.width
                text: LyricsPanelModel.disclosure
                style: "rowSubtitle"
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
        Flickable {
            visible: session.loaded && session.records.length > 0
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: body
                x: 16
                width: parent.width - 32
                spacing: 10
                bottomPadding: 20
                QlmText {
                    objectName: "lyricsFileLength"
                    width: parent.width
                    text: session.fileLength
                    style: "rowSubtitle"
                }
                Item {
                    width: parent.width
                    height: records.height
                    LrclibRecordList {
                        id: records
                        width: parent.width
                        records: session.records
                        interactive: !session.busy
                        onChosen: (index) => session.use(index)
                    }
                    BusyIndicator {
                        visible: session.busy
                        running: visible
                        anchors.centerIn: parent
                        palette.dark: Theme.accent
                    }
                }
                LyricsVersionsFooter { width: parent.width }
            }
        }
    }
}

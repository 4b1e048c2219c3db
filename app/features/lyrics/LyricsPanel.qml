import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The lyrics of the current queue item in the now-playing screen, in the place of the cover art.
// Everything it shows comes from LyricsPanelModel; the panel keeps only whether its timing bar is
// open, and opens the lyrics dialogs. Lyrics notices show while a panel is on screen.
Item {
    id: panel

    property bool timingOpen: false
    readonly property bool timingShown: timingOpen && LyricsPanelModel.view === "synced"

    function openEditor(text) { editDialog.createObject(panel, { initialText: text }).open() }
    function openSearchDetails() { searchDialog.createObject(panel).open() }
    function openVersions() { versionDialog.createObject(panel).open() }

    objectName: "lyricsPanel"
    Component.onCompleted: LyricsPanelModel.panelShown()
    // At the window's end the singleton may be gone before the panel.
    Component.onDestruction: if (LyricsPanelModel) LyricsPanelModel.panelHidden()

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.6)
    }
    Item {
        anchors.fill: parent
        clip: true

        // One view per state and track: a new track starts a fresh view.
        Repeater {
            model: [LyricsPanelModel.viewKey]
            delegate: Loader {
                width: panel.width
                height: panel.height
                sourceComponent: {
                    switch (LyricsPanelModel.view) {
                    case "loading": return loadingView
                    case "searching": return searchingView
                    case "empty": return emptyView
                    case "instrumental": return instrumentalView
                    case "synced": return syncedView
                    case "plain": return plainView
                    case "failed": return failedView
                    default: return unavailableView
                    }
                }
            }
        }
    }
    LyricsTimingBar {
        objectName: "lyricsTimingBar"
        visible: panel.timingShown
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 10
        onDone: panel.timingOpen = false
    }
    LyricsMenuButton {
        objectName: "lyricsMenuButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        onOpened: (what) => {
            if (what === "edit") panel.openEditor(LyricsPanelModel.shownText)
            else if (what === "details") panel.openSearchDetails()
            else if (what === "versions") panel.openVersions()
            else if (what === "timing") panel.timingOpen = true
        }
    }

    Component {
        id: unavailableView
        LyricsMessage { icon: "assets/icons/lists/lyrics.svg"; title: Qlm.tr("No lyrics") }
    }
    Component {
        id: loadingView
        Item {
            BusyIndicator {
                anchors.centerIn: parent
                running: true
                palette.dark: Theme.accent
            }
        }
    }
    Component {
        id: searchingView
        Item {
            Column {
                anchors.centerIn: parent
                spacing: 12
                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: true
                    palette.dark: Theme.accent
                }
                QlmText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Qlm.tr("Searching…")
                    color: Theme.textSecondary
                }
            }
        }
    }
    Component {
        id: emptyView
        LyricsEmptyState {
            onAddLyrics: panel.openEditor("")
            onSearchWithDetails: panel.openSearchDetails()
            onChooseVersion: panel.openVersions()
        }
    }
    Component {
        id: instrumentalView
        LyricsMessage { icon: "assets/icons/music-note.svg"; title: LyricsPanelModel.messageTitle }
    }
    Component {
        id: failedView
        LyricsMessage {
            icon: "assets/icons/lyrics/warning.svg"
            title: LyricsPanelModel.messageTitle
            LyricsActionButton {
                objectName: "lyricsTryAgain"
                primary: true
                label: Qlm.tr("Try Again")
                onTapped: LyricsPanelModel.searchOnline()
            }
        }
    }
    Component {
        id: syncedView
        SyncedLyricsView { fadeEnd: panel.timingShown ? 0.72 : 1.0 }
    }
    Component {
        id: plainView
        PlainLyricsView {}
    }
    Component {
        id: editDialog
        LyricsEditDialog {}
    }
    Component {
        id: searchDialog
        LyricsSearchDialog {}
    }
    Component {
        id: versionDialog
        LyricsVersionDialog {}
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The Tracks section: all tracks of the library in a track list page, with the import's progress
// row while a scan runs.
Item {
    id: screen

    // The library's list is read once the window has shown its first frame: with a large library,
    // making and sorting the list takes a moment, and the window should not wait for it.
    property bool windowShown: false
    readonly property LibraryTracks tracks: windowShown ? Library.allTracks : null

    Connections {
        target: screen.Window.window
        enabled: !screen.windowShown
        function onFrameSwapped() { screen.windowShown = true }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: !screen.tracks || screen.tracks.loading
        visible: running
    }
    QlmText {
        anchors.centerIn: parent
        visible: screen.tracks !== null && screen.tracks.error !== ""
        text: screen.tracks ? Qlm.tr("Library error: %@", [screen.tracks.error]) : ""
    }
    TrackListPage {
        anchors.fill: parent
        visible: screen.tracks !== null && !screen.tracks.loading && screen.tracks.error === ""
        title: Qlm.tr("Tracks")
        kind: 0
        source: screen.tracks
        canDelete: true
        header: ScanStatus.scanning ? progressRow : null
        Component { id: progressRow; ScanProgressRow {} }
    }
}

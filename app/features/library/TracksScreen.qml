import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The Tracks section: all tracks of the library in a track list page, with the import's progress
// row while a scan runs.
Item {
    BusyIndicator {
        anchors.centerIn: parent
        running: Library.allTracks.loading
        visible: running
    }
    QlmText {
        anchors.centerIn: parent
        visible: Library.allTracks.error !== ""
        text: Qlm.tr("Library error: %@", [Library.allTracks.error])
    }
    TrackListPage {
        anchors.fill: parent
        visible: !Library.allTracks.loading && Library.allTracks.error === ""
        title: Qlm.tr("Tracks")
        kind: 0
        source: Library.allTracks
        header: Importer.scanning ? progressRow : null
        Component { id: progressRow; ScanProgressRow {} }
    }
}

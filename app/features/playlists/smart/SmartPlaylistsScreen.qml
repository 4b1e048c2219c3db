import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The smart lists' overview: one section per non-empty list with its first tracks as cards in a
// horizontal strip and "Show All". Rules live in the `SmartPlaylists` singleton.
Item {
    id: overview
    objectName: "smartPlaylists"

    BusyIndicator {
        anchors.centerIn: parent
        running: SmartPlaylists.loading
        visible: running
    }
    EmptyTracksView {
        anchors.fill: parent
        visible: !SmartPlaylists.loading && SmartPlaylists.libraryEmpty
    }
    ListView {
        id: sections
        anchors.fill: parent
        visible: !SmartPlaylists.loading && !SmartPlaylists.libraryEmpty
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: SmartPlaylists.sections
        spacing: 20
        ScrollBar.vertical: ListScrollBar {}
        footer: Item { width: 1; height: 100 }
        delegate: SmartSection {
            required property var modelData
            width: ListView.view.width
            section: modelData
        }
    }
}

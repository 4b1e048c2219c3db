import QtQuick
import Quilmera

// Shows the playlist sheets that C++ asks for (PlaylistSheetRequests): the add-to-playlist sheet
// and the track picker. Place one in the main window; without it those sheets complete at once.
Item {
    id: layer

    Component.onCompleted: PlaylistSheetRequests.attachHost(layer)

    Component {
        id: addSheet
        AddToPlaylistSheet {}
    }
    Component {
        id: pickerSheet
        TrackPickerSheet {}
    }
    Connections {
        target: PlaylistSheetRequests
        function onAddToPlaylistRequested(state) { addSheet.createObject(layer, { state: state }).open() }
        function onTrackPickerRequested(state) { pickerSheet.createObject(layer, { state: state }).open() }
    }
}

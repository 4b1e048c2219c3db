import QtQuick
import Quilmera

// Shows the edit-track sheets that track menus, the selection and the player ask for
// (EditTrackSheets). Place one in the main window; without it the edit requests show nothing.
Item {
    id: layer

    Component.onCompleted: EditTrackSheets.attachHost(layer)

    Component {
        id: sheet
        EditTrackSheet {}
    }
    Connections {
        target: EditTrackSheets
        function onSheetRequested(request) {
            sheet.createObject(layer, { request: request }).open()
        }
    }
}

import QtQuick
import Quilmera

// Shows the backup's sheets that the backup flows ask for (BackupSheets): the save sheet and the
// progress and result sheet. Place one in the main window; without it the flows show nothing.
Item {
    id: layer

    Component.onCompleted: BackupSheets.attachHost(layer)

    Component {
        id: saveSheet
        BackupSaveDialog {}
    }
    Component {
        id: progressSheet
        BackupDialog {}
    }
    Connections {
        target: BackupSheets
        function onSaveSheetRequested(sheet) {
            saveSheet.createObject(layer, { model: sheet }).open()
        }
        function onProgressSheetRequested(sheet) {
            progressSheet.createObject(layer, { request: sheet }).open()
        }
    }
}

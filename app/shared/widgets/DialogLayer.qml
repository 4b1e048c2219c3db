import QtQuick
import Quilmera

// Shows the dialogs that C++ code asks for through the dialog service (DialogRequests). Place one
// in the main window; without it every such dialog completes at once as dismissed.
Item {
    id: layer

    Component.onCompleted: DialogRequests.attachHost(layer)

    Component {
        id: serviceDialog
        ServiceDialog {}
    }
    Connections {
        target: DialogRequests
        function onRequested(dialog) {
            // The values are copied: the request goes away while the dialog fades out.
            serviceDialog.createObject(layer, {
                pending: dialog, title: dialog.title, message: dialog.message, actions: dialog.actions,
                defaultIndex: dialog.defaultIndex, defaultIsDestructive: dialog.defaultIsDestructive,
                prompt: dialog.isPrompt, hint: dialog.hint, initial: dialog.initial
            }).open()
        }
    }
}

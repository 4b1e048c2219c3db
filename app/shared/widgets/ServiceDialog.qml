import QtQuick
import Quilmera

// One dialog of the dialog service: an alert or a text prompt that answers its PendingDialog.
QlmDialog {
    id: route

    property PendingDialog pending
    property alias title: alert.title
    property alias message: alert.message
    property alias actions: alert.actions
    property alias defaultIndex: alert.defaultIndex
    property alias defaultIsDestructive: alert.defaultIsDestructive
    property alias prompt: alert.prompt
    property alias hint: alert.hint
    property alias initial: alert.initial

    function closeWhenDone() {
        if (pending && pending.isDone()) route.close()
    }

    onFinished: {
        if (pending && !pending.isDone()) pending.dismiss()
        route.destroy()
    }
    // The window going away closes the question unanswered.
    Component.onDestruction: if (pending && !pending.isDone()) pending.dismiss()

    // The code that asked may also close the question itself (a sign-in that ended meanwhile).
    Connections {
        target: route.pending
        function onDone() { route.close() }
    }

    QlmAlert {
        id: alert
        error: route.pending ? route.pending.error : ""
        onActionChosen: (index) => { route.pending.choose(index); route.closeWhenDone() }
        onSubmitted: (text) => { route.pending.submit(text); route.closeWhenDone() }
    }
}

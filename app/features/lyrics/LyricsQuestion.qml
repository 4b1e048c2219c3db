import QtQuick
import Quilmera

// The question a lyrics sheet asks over itself (its title, confirm and cancel): "cancel" and a
// destructive confirm button. It closes with the sheet; any way of closing it but the confirm
// button answers no.
QlmDialog {
    id: route

    property lyricsEditQuestion question
    signal answered(bool confirmed)

    onFinished: (value) => route.answered(value === true)

    QlmAlert {
        title: route.question.title
        actions: route.question.actions
        onActionChosen: (index) => route.done(index === 1)
    }
}

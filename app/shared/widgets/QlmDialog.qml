import QtQuick
import QtQuick.Templates as T
import Quilmera

// The modal route of every dialog and sheet: dims the window, opens with a fade and a scale from
// 0.96, and closes the reverse way. With barrierDismissible (the default) Escape and a click
// outside dismiss it; without, only the content can close it.
//   QlmDialog { id: about; onFinished: (value) => ...; QlmAlert { ... } }   about.open()
RoutePopup {
    id: dialog

    property bool barrierDismissible: true

    // As large as what it holds (an alert sizes itself), so that it centres on the window; sheets
    // and larger dialogs set their own size.
    implicitWidth: {
        let w = 0
        for (let i = 0; i < contentChildren.length; ++i) w = Math.max(w, contentChildren[i].x + contentChildren[i].width)
        return w
    }
    implicitHeight: {
        let h = 0
        for (let i = 0; i < contentChildren.length; ++i) h = Math.max(h, contentChildren[i].y + contentChildren[i].height)
        return h
    }
    anchors.centerIn: parent
    // Fading out, it neither blocks nor dims (its dimmer is gone at once when it starts to close).
    modal: !closing
    dim: !closing
    closePolicy: barrierDismissible ? T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside : T.Popup.NoAutoClose
    background: null

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, Theme.dark ? 0.55 : 0.3) }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 220; easing.type: Easing.OutCubic }
        NumberAnimation { property: "scale"; from: 0.96; to: 1; duration: 220; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        SequentialAnimation {
            ParallelAnimation {
                NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150; easing.type: Easing.InCubic }
                NumberAnimation { property: "scale"; from: 1; to: 0.96; duration: 150; easing.type: Easing.InCubic }
            }
            PauseAnimation { duration: 50 }
        }
    }
}

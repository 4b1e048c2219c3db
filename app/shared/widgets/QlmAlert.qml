import QtQuick
import QtQuick.Templates as T
import Quilmera

// The alert box: title, optional message, optional extra content (children), and a row of
// buttons, side by side when every label fits its share, else stacked with the last on top.
// Enter chooses the default action; when that action is destructive, only a fresh key press
// does (a held key's repeats never confirm a delete). As a text prompt (`prompt`), it shows a
// one-line field and Enter submits its text.
//   QlmDialog { QlmAlert { title: ...; actions: pendingDialog.actions   (a list of alertAction)
//                          onActionChosen: (index) => ... } }
FocusScope {
    id: alert

    property string title
    property string message
    property list<alertAction> actions
    property int defaultIndex: actions.length - 1
    property bool defaultIsDestructive: defaultIndex >= 0 && actions[defaultIndex].kind === "destructive"
    property bool prompt: false
    property string hint
    property string initial
    property string error
    readonly property alias text: field.text
    default property alias extraContent: extra.data

    signal actionChosen(int index)
    signal submitted(string text)

    function chooseDefault(event) {
        event.accepted = true
        if (event.isAutoRepeat && defaultIsDestructive) return
        if (prompt) submitted(field.text)
        else if (defaultIndex >= 0) actionChosen(defaultIndex)
    }

    // The box is at most 320 wide with 24 of space around it.
    implicitWidth: Math.min(320 + 48, T.Overlay.overlay ? T.Overlay.overlay.width : 368)
    implicitHeight: box.height + 48
    width: implicitWidth
    height: implicitHeight
    focus: true
    Keys.onReturnPressed: (event) => chooseDefault(event)
    Keys.onEnterPressed: (event) => chooseDefault(event)

    SoftShadow {
        anchors.fill: box
        radius: 24
    }
    Rectangle {
        id: box
        objectName: "alertBox"
        x: 24
        y: 24
        width: alert.width - 48
        height: column.implicitHeight + 40
        radius: 24
        color: Theme.sheetCard

        Column {
            id: column
            x: 20
            y: 20
            width: box.width - 40

            QlmText {
                width: parent.width
                text: alert.title
                style: "title"
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.Heading
            }
            Item { width: 1; height: alert.message !== "" ? 6 : 0 }
            QlmText {
                visible: alert.message !== ""
                width: parent.width
                text: alert.message
                style: "body"
                color: Theme.textSecondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Item { width: 1; height: alert.prompt || extra.children.length > 0 ? 14 : 0 }
            PromptField {
                id: field
                visible: alert.prompt
                width: parent.width
                focus: alert.prompt
                hint: alert.hint
                initialText: alert.initial
                onAccepted: alert.submitted(text)
            }
            QlmText {
                visible: alert.prompt && alert.error !== ""
                topPadding: 6
                width: parent.width
                text: alert.error
                style: "rowDetail"
                color: Theme.danger
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Item {
                id: extra
                width: parent.width
                height: childrenRect.height
            }
            Item { width: 1; height: 20 }
            AlertButtons {
                width: parent.width
                actions: alert.actions
                onChosen: (index) => {
                    if (alert.prompt && index === 1) alert.submitted(field.text)
                    else alert.actionChosen(index)
                }
            }
        }
    }
}

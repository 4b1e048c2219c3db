import QtQuick
import Quilmera

// The one-line field of text prompts: a stadium 44 high, the hint while empty. The initial text
// is selected when it first shows, so typing replaces it.
FocusScope {
    id: field

    property string hint
    property string initialText
    property alias text: input.text
    signal accepted()

    implicitWidth: 280
    implicitHeight: 44

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.sheetFill
    }
    TextInput {
        id: input
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        verticalAlignment: TextInput.AlignVCenter
        focus: true
        activeFocusOnTab: true  // Shift+Tab from the buttons comes back to the text
        text: field.initialText
        color: Theme.textPrimary
        selectionColor: Theme.accent
        selectedTextColor: Theme.readableForeground(Theme.accent)
        cursorDelegate: Rectangle { width: 2; color: Theme.accent; visible: input.cursorVisible }
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textStyle("field").size * TextScale.factor
        clip: true
        Component.onCompleted: selectAll()
        onAccepted: field.accepted()
        Accessible.name: field.hint
    }
    QlmText {
        anchors.fill: input
        verticalAlignment: Text.AlignVCenter
        visible: input.text === ""
        text: field.hint
        style: "rowTitle"
        color: Theme.textSecondary
    }
}

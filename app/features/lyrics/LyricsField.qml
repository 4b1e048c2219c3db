import QtQuick
import Quilmera

// A one-line field of the search-details card: the text, with its name as the hint while empty.
FocusScope {
    id: field

    property string hint
    property alias text: input.text
    signal submitted()

    implicitHeight: 48

    TextInput {
        id: input
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        verticalAlignment: TextInput.AlignVCenter
        focus: true
        color: Theme.textPrimary
        selectionColor: Theme.accent
        selectedTextColor: Theme.readableForeground(Theme.accent)
        selectByMouse: true
        cursorDelegate: Rectangle { width: 2; color: Theme.accent; visible: input.cursorVisible }
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textStyle("field").size * TextScale.factor
        clip: true
        onAccepted: field.submitted()
        Accessible.name: field.hint
    }
    QlmText {
        anchors.fill: input
        verticalAlignment: Text.AlignVCenter
        visible: input.text === ""
        text: field.hint
        style: "rowTitle"
        color: Theme.textHint
    }
}

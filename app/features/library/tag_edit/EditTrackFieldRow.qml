import QtQuick
import Quilmera

// One row of the edit sheet's card: the label, shrunk to fit its fixed width, a borderless field
// with its hint while empty, and a clear button while it holds text. `edited` reports what the
// user typed (the controller may hand back a cleaned text); Enter sends `submitted`.
FocusScope {
    id: row

    property string label
    property string hint
    property string text
    property bool numeric: false
    signal edited(string text)
    signal submitted()

    implicitHeight: Math.max(52, input.contentHeight + 24)

    // The field shows the controller's text: what it hands back after an edit (the number's digits
    // alone) replaces what was typed. A binding would not do: an equal value sends no change.
    function showText() {
        if (input.text !== row.text) input.text = row.text
    }
    onTextChanged: showText()
    Component.onCompleted: showText()

    QlmText {
        id: caption
        anchors.left: parent.left  // anchors, unlike x, mirror with the layout
        anchors.leftMargin: 16
        width: 96
        height: row.height
        verticalAlignment: Text.AlignVCenter
        text: row.label
        style: "chip"
        maximumLineCount: 1
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 9
    }
    TextInput {
        id: input
        objectName: "editFieldInput"
        anchors.left: caption.right
        anchors.leftMargin: 12
        anchors.right: clear.visible ? clear.left : parent.right
        anchors.rightMargin: clear.visible ? 0 : 16
        anchors.verticalCenter: parent.verticalCenter
        focus: true
        activeFocusOnTab: true  // Tab and Shift+Tab walk the five fields in order
        color: Theme.textPrimary
        selectionColor: Theme.accent
        selectedTextColor: Theme.readableForeground(Theme.accent)
        selectByMouse: true
        cursorDelegate: Rectangle { width: 2; color: Theme.accent; visible: input.cursorVisible }
        font.family: Theme.fontFamily
        font.pixelSize: Theme.textStyle("field").size * TextScale.factor
        inputMethodHints: row.numeric ? Qt.ImhDigitsOnly : Qt.ImhNone
        horizontalAlignment: TextInput.AlignLeft  // mirrored with the layout
        clip: true
        onTextEdited: {
            row.edited(text)
            row.showText()
        }
        onAccepted: row.submitted()
        Accessible.name: row.label
    }
    QlmText {
        anchors.fill: input
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        visible: input.text === ""
        text: row.hint
        style: "rowTitle"
        color: Theme.textSecondary
    }
    Pressable {
        id: clear
        objectName: "editFieldClear"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 40
        visible: input.text !== ""
        activeFocusOnTab: false
        Accessible.role: Accessible.Button
        Accessible.name: Qlm.tr("Clear")
        onTapped: {
            row.edited("")
            input.forceActiveFocus()
        }
        QlmIcon {
            anchors.centerIn: parent
            asset: "assets/icons/lists/clear.svg"
            size: 18
            color: Theme.textSecondary
        }
    }
}

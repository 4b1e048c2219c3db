import QtQuick
import Quilmera

// The rounded search field of list headers: a search icon, the field, a clear button from the
// first typed character on and, when `cancellable`, "Cancel" after the field.
//   ListSearchBar { hint: Qlm.tr("Search"); onSubmitted: (text) => ...; onCancelled: ... }
FocusScope {
    id: bar

    property string hint
    property alias text: input.text
    property bool cancellable: false
    property alias fieldFocus: input.focus

    signal submitted(string text)
    signal cancelled()

    implicitHeight: 48

    function focusField() { input.forceActiveFocus() }
    // Gives the keyboard focus back to the window, so its shortcuts (Space) work again.
    function releaseFocus() {
        input.focus = false
        if (bar.Window.window) bar.Window.window.contentItem.forceActiveFocus()
    }

    // A field that is hidden (or whose screen is) must not keep the keyboard.
    onVisibleChanged: if (!visible && input.activeFocus) releaseFocus()

    Rectangle {
        id: field
        anchors.left: parent.left
        anchors.right: cancel.visible ? cancel.left : parent.right
        anchors.rightMargin: cancel.visible ? 12 : 0
        height: 48
        radius: height / 2
        color: Theme.cardBackground

        QlmIcon {
            id: glass
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            asset: "assets/icons/lists/search.svg"
            size: 18
            color: Theme.textSecondary
        }
        TextInput {
            id: input
            anchors.left: glass.right
            anchors.leftMargin: 8
            anchors.right: clear.visible ? clear.left : parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            focus: true
            activeFocusOnTab: true  // a search shown is one Tab away, as its buttons are
            color: Theme.textPrimary
            selectionColor: Theme.accent
            cursorDelegate: Rectangle { width: 2; color: Theme.accent; visible: input.cursorVisible }
            font.family: Theme.fontFamily
            font.pixelSize: Theme.textStyle("searchField").size * TextScale.factor
            clip: true
            inputMethodHints: Qt.ImhNoPredictiveText
            onAccepted: bar.submitted(text)
            Accessible.name: bar.hint

            QlmText {
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                visible: input.text === ""
                text: bar.hint
                style: "footer"
            }
        }
        Pressable {
            id: clear
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            height: 26
            visible: input.text !== ""
            onTapped: input.clear()
            QlmIcon {
                anchors.centerIn: parent
                asset: "assets/icons/lists/clear.svg"
                size: 18
                color: Theme.glyphMuted
            }
            HoverHandler { id: clearHover }
            QlmToolTip { text: Qlm.tr("Clear"); shown: clearHover.hovered }
        }
    }
    Pressable {
        id: cancel
        objectName: "searchCancel"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: cancelText.implicitWidth
        height: 48
        visible: bar.cancellable
        onTapped: bar.cancelled()
        QlmText {
            id: cancelText
            anchors.verticalCenter: parent.verticalCenter
            text: Qlm.tr("Cancel")
            style: "button"
            color: Theme.accent
        }
    }
}

import QtQuick
import Quilmera

// The search field over a list of groups: "Search", and while it holds text, "Cancel", which
// empties it and gives the keyboard focus back to the window.
Item {
    id: header

    property alias text: field.text

    implicitHeight: 48 + 8 + 4

    ListSearchBar {
        id: field
        objectName: "groupSearchField"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        y: 8
        hint: Qlm.tr("Search")
        cancellable: text !== ""
        onCancelled: {
            field.text = ""
            field.releaseFocus()
        }
    }
}

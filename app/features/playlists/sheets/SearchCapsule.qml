import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// A 44 px search pill: the search icon, the field with its hint, and a clear button while it
// holds text.
Rectangle {
    id: capsule

    property alias text: field.text

    height: 44
    radius: 22
    color: Theme.hoverFill

    Row {
        x: 14
        width: parent.width - 28
        height: parent.height
        spacing: 8
        QlmIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: "assets/icons/lists/search.svg"
            size: 18
            color: Theme.textSecondary
        }
        TextField {
            id: field
            objectName: "sheetSearchField"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 26 - (clear.visible ? clear.width + 8 : 0)
            placeholderText: Qlm.tr("Search")
            placeholderTextColor: Theme.textTertiary
            color: Theme.textPrimary
            background: null
            font.pixelSize: Theme.textStyle("compactField").size * TextScale.factor
            horizontalAlignment: TextInput.AlignLeft  // mirrored in right-to-left languages
        }
        Pressable {
            id: clear
            anchors.verticalCenter: parent.verticalCenter
            visible: field.text.length > 0
            width: 28
            height: 28
            Accessible.role: Accessible.Button
            Accessible.name: Qlm.tr("Clear")
            onTapped: field.text = ""
            QlmIcon { anchors.centerIn: parent; asset: "close"; size: 16; color: Theme.textSecondary }
            QlmToolTip { text: Qlm.tr("Clear"); shown: clear.hovered }
        }
    }
}

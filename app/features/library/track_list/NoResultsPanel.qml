import QtQuick
import Quilmera

// Shown over the list while a typed query has no result.
Rectangle {
    color: Theme.background

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 64
        width: parent.width - 48
        spacing: 10

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: 32
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.12)
            QlmIcon { anchors.centerIn: parent; asset: "assets/icons/lists/search.svg"; size: 26; color: Theme.accent }
        }
        QlmText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: Qlm.tr("No Results")
            style: "sheetTitle"
        }
        QlmText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Qlm.tr("Try another track, artist, album or genre.")
            style: "caption"
        }
    }
}

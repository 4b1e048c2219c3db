import QtQuick
import Quilmera

// What the window shows while files are dragged over it. It never takes pointer input.
Item {
    id: overlay

    opacity: DropTarget.hover.value ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 150 } }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.08)
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 12
        radius: 16
        color: "transparent"
        border.width: 2
        border.color: Theme.accent
    }
    Rectangle {
        anchors.centerIn: parent
        width: Math.max(title.implicitWidth, subtitle.implicitWidth) + 64
        height: column.implicitHeight + 48
        radius: 20
        color: Theme.menuBackground
        Column {
            id: column
            anchors.centerIn: parent
            spacing: 8
            QlmIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                asset: "assets/icons/lists/download.svg"
                size: 36
                color: Theme.accent
            }
            QlmText {
                id: title
                anchors.horizontalCenter: parent.horizontalCenter
                text: Qlm.tr("Drop to import")
                style: "sheetTitle"
            }
            QlmText {
                id: subtitle
                anchors.horizontalCenter: parent.horizontalCenter
                text: Qlm.tr("Audio files and folders")
                style: "caption"
                // The Arabic fallback fonts have no light face; asked for one, Qt draws the
                // letters unjoined.
                weight: L10n.isRtl ? 400 : 300
            }
        }
    }
}

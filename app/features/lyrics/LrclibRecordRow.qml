import QtQuick
import Quilmera

// One LRCLIB version: its title and "artist · album" at the leading side; its length (in the
// accent colour when it fits the file) and whether it is timed at the end.
Pressable {
    id: row

    property var record: ({})

    implicitHeight: Math.max(56, texts.implicitHeight + 20)
    Accessible.role: Accessible.Button
    Accessible.name: record.title || ""

    Rectangle {
        anchors.fill: parent
        color: row.pressed ? Theme.pressedFill : row.hovered ? Theme.hoverFill : "transparent"
        radius: 12
    }
    Column {
        id: texts
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: trailing.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        QlmText {
            width: parent.width
            text: row.record.title || ""
            style: "rowTitle"
            wrapMode: Text.Wrap
            maximumLineCount: 2
        }
        QlmText {
            visible: text !== ""
            width: parent.width
            text: row.record.subtitle || ""
            style: "rowDetail"
        }
    }
    Column {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        QlmText {
            objectName: "lrclibRecordDuration"
            visible: text !== ""
            anchors.right: parent.right
            text: row.record.duration || ""
            style: "body"
            color: row.record.durationFits ? Theme.accent : Theme.textSecondary
        }
        Rectangle {
            anchors.right: parent.right
            width: badge.implicitWidth + 14
            height: badge.implicitHeight + 4
            radius: 10
            color: Theme.sheetFill
            QlmText {
                id: badge
                anchors.centerIn: parent
                text: row.record.badge || ""
                style: "badge"
            }
        }
    }
}

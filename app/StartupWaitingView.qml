import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// Shown while start-up waits for the library file that another program holds locked: what it
// waits for, with a running indicator. The application replaces it once the file is free.
Rectangle {
    id: root

    property string title
    property string message

    color: "#121212"

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 720)
        spacing: 16

        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: true
        }
        Text {
            objectName: "waitingTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            textFormat: Text.PlainText
            font.family: "Roboto"
            font.pixelSize: 28
            font.weight: Font.Medium
            color: "#f5f5f5"
        }
        Text {
            objectName: "waitingMessage"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Roboto"
            font.pixelSize: 15
            color: "#c8c8c8"
        }
    }
}

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// Shown in place of the application when start-up could not finish: what failed, why, where the
// data folder is, and a button that closes the program.
Rectangle {
    id: root

    property string failedStep
    property string reason
    property string dataFolder

    color: "#121212"

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 720)
        spacing: 16

        Text {
            Layout.fillWidth: true
            text: "Quilmera could not start"
            textFormat: Text.PlainText
            font.family: "Roboto"
            font.pixelSize: 28
            font.weight: Font.Medium
            color: "#f5f5f5"
        }
        Text {
            Layout.fillWidth: true
            text: root.failedStep + " failed."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: "Roboto"
            font.pixelSize: 17
            color: "#f5f5f5"
        }
        TextEdit {
            objectName: "reason"
            Layout.fillWidth: true
            text: root.reason
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            readOnly: true
            selectByMouse: true
            font.family: "Roboto"
            font.pixelSize: 15
            color: "#ffb4ab"
        }
        TextEdit {
            Layout.fillWidth: true
            text: "Data folder: " + root.dataFolder
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            readOnly: true
            selectByMouse: true
            font.family: "Roboto"
            font.pixelSize: 15
            color: "#c8c8c8"
        }
        Button {
            objectName: "closeButton"
            Layout.topMargin: 8
            text: "Close"
            font.family: "Roboto"
            onClicked: Qt.quit()
        }
    }
}

import QtQuick
import Quilmera

// A centred message in place of the browser's rows: an icon, a title, a line of explanation and
// an optional button.
Column {
    id: stateMessage

    property string icon
    property string title
    property string message
    property string action
    signal actionChosen()

    anchors.centerIn: parent
    width: Math.min(360, parent.width - 48)
    spacing: 10

    QlmIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        asset: stateMessage.icon
        size: 44
        color: Theme.textTertiary
    }
    QlmText {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: stateMessage.title
        style: "sheetTitle"
        wrapMode: Text.Wrap
    }
    QlmText {
        width: parent.width
        visible: stateMessage.message !== ""
        horizontalAlignment: Text.AlignHCenter
        text: stateMessage.message
        style: "rowDetail"
        wrapMode: Text.Wrap
    }
    Item { width: 1; height: 6; visible: stateMessage.action !== "" }
    PrimaryButton {
        objectName: "cloudTryAgain"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: stateMessage.action !== ""
        width: 220
        label: stateMessage.action
        onTapped: stateMessage.actionChosen()
    }
}

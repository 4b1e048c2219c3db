import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The cards of a phone-share run after the form: waiting (the iPhone's QR code), transferring,
// the result and the failure; `share.view.content` says which one stands.
Column {
    id: cards

    required property PhoneShareScreenState share
    readonly property var view: share.view

    spacing: 12

    TransferCard {
        width: parent.width
        visible: cards.view.content === "waiting"
        spacing: 14
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            visible: cards.share.state.qrText === ""
            BusyIndicator { width: 22; height: 22; running: parent.visible; anchors.verticalCenter: parent.verticalCenter }
            QlmText { anchors.verticalCenter: parent.verticalCenter; text: Qlm.tr("Connecting") }
        }
        Column {
            width: parent.width
            spacing: 14
            visible: cards.share.state.qrText !== ""
            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 240
                height: 240
                radius: 16
                color: "white"
                QrCodeView {
                    objectName: "shareQrCode"
                    anchors.centerIn: parent
                    width: 220
                    height: 220
                    margin: 10
                    text: cards.share.state.qrText
                }
            }
            QlmText {
                width: parent.width
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                text: cards.view.waitingLine
            }
            QlmText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                style: "rowDetail"
                text: Qlm.tr("Waiting for Connection")
            }
        }
        PrimaryButton {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(320, parent.width)
            label: Qlm.tr("Cancel")
            onTapped: cards.share.cancel()
        }
    }
    TransferCard {
        width: parent.width
        visible: cards.view.content === "transferring"
        spacing: 12
        QlmText { width: parent.width; text: cards.view.transferTitle; style: "title" }
        QlmText {
            width: parent.width
            visible: cards.view.peerText !== ""
            text: cards.view.peerText
            style: "rowDetail"
        }
        TransferProgressBar { width: parent.width; value: cards.view.progress }
        QlmText {
            width: parent.width
            visible: cards.view.progressLine !== ""
            text: cards.view.progressLine
            style: "rowDetail"
        }
        ReceivedNamesList {
            width: parent.width
            visible: cards.view.receivedNames.length > 0
            names: cards.view.receivedNames
            more: cards.view.receivedMore
        }
        QlmText {
            width: parent.width
            wrapMode: Text.Wrap
            style: "rowDetail"
            text: Qlm.tr("Keep this screen open until the transfer finishes.")
        }
        PrimaryButton {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(320, parent.width)
            label: Qlm.tr("Cancel")
            onTapped: cards.share.cancel()
        }
    }
    TransferCard {
        width: parent.width
        visible: cards.view.content === "result"
        spacing: 12
        QlmIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            asset: cards.view.resultComplete ? "check-circle" : "info"
            size: 44
            color: cards.view.resultComplete ? Theme.accent : Theme.textSecondary
        }
        QlmText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: cards.view.resultTitle
            style: "title"
        }
        QlmText { width: parent.width; horizontalAlignment: Text.AlignHCenter; text: cards.view.resultCount }
        QlmText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: cards.view.skippedText !== ""
            text: cards.view.skippedText
            style: "rowDetail"
        }
        QlmText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            visible: cards.view.showsInLibrary
            wrapMode: Text.Wrap
            style: "rowDetail"
            text: Qlm.tr("Your tracks are in the library now.")
        }
        ReceivedNamesList {
            width: parent.width
            visible: cards.view.showsInLibrary
            names: cards.view.receivedNames
            more: cards.view.receivedMore
        }
        PrimaryButton {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(320, parent.width)
            label: Qlm.tr("Done")
            onTapped: cards.share.reset()
        }
    }
    LinkFailureCard {
        width: parent.width
        visible: cards.view.content === "failed"
        text: cards.view.failureText
        onRetry: cards.share.reset()
    }
}

import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The phone-link screen while it waits for the phone: the invitation's QR code (a spinner until
// the server runs), how to scan it, the tracks queued for the phone and the way to the older
// phone share.
Column {
    id: content

    required property PhoneLinkScreenState link
    signal olderWay()

    spacing: 12

    TransferCard {
        width: parent.width
        spacing: 12

        Item {
            width: parent.width
            height: 240
            BusyIndicator {
                anchors.centerIn: parent
                width: 48
                height: 48
                running: parent.visible && content.link.state.qrText === ""
                visible: running
            }
            Rectangle {
                anchors.centerIn: parent
                width: 240
                height: 240
                radius: 16
                color: "white"
                visible: content.link.state.qrText !== ""
                QrCodeView {
                    objectName: "linkQrCode"
                    anchors.centerIn: parent
                    width: 220
                    height: 220
                    margin: 10
                    text: content.link.state.qrText
                }
            }
        }
        QlmText {
            width: parent.width
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: Qlm.tr("On your phone, open Quilmera, then Import, then \"Desktop App\", and scan this code.")
        }
        QlmText {
            width: parent.width
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            style: "rowDetail"
            text: Qlm.tr("The phone and this computer must be on the same Wi-Fi.")
        }
        QlmText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            style: "rowDetail"
            text: Qlm.tr("Waiting for Connection")
        }
    }
    TransferCard {
        width: parent.width
        visible: content.link.view.outboxNote !== ""
        Row {
            width: parent.width
            spacing: 12
            QlmIcon { anchors.verticalCenter: parent.verticalCenter; asset: "assets/icons/phone/upload.svg"; size: 20; color: Theme.accent }
            QlmText {
                objectName: "outboxNote"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 32
                wrapMode: Text.Wrap
                text: content.link.view.outboxNote
            }
        }
    }
    TransferTextButton {
        objectName: "olderWayButton"
        anchors.horizontalCenter: parent.horizontalCenter
        label: Qlm.tr("Phone app not updated yet?")
        onTapped: content.olderWay()
    }
}

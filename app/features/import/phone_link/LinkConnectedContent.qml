import QtQuick
import Quilmera

// The phone-link screen with a phone connected: the phone and its Disconnect button, the tracks
// going to the phone, the files coming from it.
Column {
    id: content

    required property PhoneLinkScreenState link
    readonly property var view: link.view
    signal pickTracks()

    spacing: 12

    TransferCard {
        width: parent.width
        Item {
            width: parent.width
            height: Math.max(phoneText.implicitHeight, disconnect.implicitHeight)
            QlmIcon {
                id: phoneIcon
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                asset: content.view.phoneIsIphone ? "assets/icons/phone/iphone.svg" : "assets/icons/phone/android.svg"
                size: 28
                color: Theme.accent
            }
            Column {
                id: phoneText
                anchors.left: phoneIcon.right
                anchors.leftMargin: 14
                anchors.right: disconnect.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                QlmText {
                    objectName: "connectedText"
                    width: parent.width
                    text: content.view.connectedText
                    style: "title"
                }
                QlmText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    style: "rowDetail"
                    text: Qlm.tr("On the phone you can now send tracks to this computer, or get tracks from it.")
                }
            }
            TransferTextButton {
                id: disconnect
                objectName: "disconnectButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                label: Qlm.tr("Disconnect")
                onTapped: content.link.disconnect()
            }
        }
    }
    TransferCard {
        width: parent.width
        Flow {
            width: parent.width
            spacing: 14
            TransferOutlinedButton {
                objectName: "sendToPhoneButton"
                icon: "assets/icons/phone/upload.svg"
                label: Qlm.tr("Send to Phone")
                enabled: content.view.canPickTracks
                onTapped: content.pickTracks()
            }
            QlmText {
                height: 40
                verticalAlignment: Text.AlignVCenter
                visible: content.view.sentText !== ""
                text: content.view.sentText
                style: "rowDetail"
            }
        }
        Column {
            width: parent.width
            spacing: 8
            visible: content.view.showsSending
            QlmText { width: parent.width; text: Qlm.tr("Sending Tracks"); weight: 500 }
            TransferProgressBar { width: parent.width; value: content.view.sendingProgress }
            QlmText { width: parent.width; text: content.view.sendingLine; style: "rowDetail" }
        }
        QlmText {
            width: parent.width
            visible: content.view.skippedText !== ""
            text: content.view.skippedText
            style: "rowDetail"
        }
    }
    TransferCard {
        width: parent.width
        visible: content.view.showsReceiving
        QlmText { width: parent.width; text: content.view.receivingHeading; weight: 500 }
        Column {
            width: parent.width
            spacing: 8
            visible: content.view.receivingNow
            TransferProgressBar { width: parent.width }
            QlmText { width: parent.width; text: content.view.receivingName; style: "rowDetail" }
        }
        ReceivedNamesList {
            width: parent.width
            visible: content.view.receivedNames.length > 0
            names: content.view.receivedNames
            more: content.view.receivedMore
        }
        QlmText {
            width: parent.width
            visible: content.view.showsInLibrary
            wrapMode: Text.Wrap
            style: "rowDetail"
            text: Qlm.tr("Your tracks are in the library now.")
        }
    }
    QlmText {
        width: parent.width
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        style: "rowDetail"
        text: Qlm.tr("Keep this screen open until the transfer finishes.")
    }
}

import QtQuick
import Quilmera

// The phone-share form: the phone and the direction, the instructions with their fields, the
// tracks to send, the form's message and the main button.
Column {
    id: form

    required property PhoneShareScreenState share
    signal pickTracks()

    spacing: 12

    TransferCard {
        width: parent.width
        Flow {
            width: parent.width
            spacing: 12
            ShareChoice {
                objectName: "sharePeerPills"
                width: Math.min(250, parent.width)
                options: [{ value: false, label: "Android", icon: "assets/icons/phone/android.svg" },
                          { value: true, label: "iPhone", icon: "assets/icons/phone/iphone.svg" }]
                selected: form.share.iphone
                onChosen: (value) => form.share.choosePeer(value)
            }
            ShareChoice {
                objectName: "shareDirectionPills"
                width: Math.min(250, parent.width)
                options: [{ value: true, label: Qlm.tr("Send"), icon: "assets/icons/phone/upload.svg" },
                          { value: false, label: Qlm.tr("Receive"), icon: "assets/icons/lists/download.svg" }]
                selected: form.share.sending
                onChosen: (value) => form.share.chooseSending(value)
            }
        }
    }
    TransferCard {
        width: parent.width
        spacing: 14
        ShareStep { width: parent.width; number: 1; text: form.share.stepOne }
        ShareStep { width: parent.width; number: 2; text: form.share.stepTwo; visible: !form.share.iphone }
        ShareField {
            objectName: "sharePhoneIp"
            visible: !form.share.iphone
            width: Math.min(380, parent.width)
            icon: "assets/icons/phone/router.svg"
            hint: Qlm.tr("IP address, e.g. 192.168.1.23")
            text: form.share.phoneIp
            onEdited: (text) => form.share.phoneIp = text
        }
        ShareField {
            objectName: "shareSsid"
            visible: form.share.iphone
            width: Math.min(380, parent.width)
            icon: "assets/icons/phone/wifi.svg"
            hint: Qlm.tr("Wi-Fi name")
            text: form.share.ssid
            onEdited: (text) => form.share.ssid = text
        }
        ShareField {
            objectName: "sharePassword"
            visible: form.share.iphone
            width: Math.min(380, parent.width)
            icon: "assets/icons/phone/key.svg"
            hint: Qlm.tr("Password")
            masked: true
            text: form.share.password
            onEdited: (text) => form.share.password = text
        }
        ShareStep { width: parent.width; number: 2; text: form.share.stepTwo; visible: form.share.iphone }
    }
    TransferCard {
        width: parent.width
        visible: form.share.sending
        Flow {
            width: parent.width
            spacing: 14
            TransferOutlinedButton {
                objectName: "shareSelectTracks"
                icon: "assets/icons/phone/library.svg"
                label: Qlm.tr("Select Tracks")
                onTapped: form.pickTracks()
            }
            QlmText {
                objectName: "shareSelectedText"
                height: 40
                verticalAlignment: Text.AlignVCenter
                text: form.share.selectedText
                style: "rowDetail"
            }
        }
    }
    TransferCard {
        width: parent.width
        visible: form.share.error !== ""
        Row {
            width: parent.width
            spacing: 10
            QlmIcon { anchors.verticalCenter: parent.verticalCenter; asset: "error"; size: 20; color: Theme.danger }
            QlmText {
                objectName: "shareError"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 30
                wrapMode: Text.Wrap
                text: form.share.error
            }
        }
    }
    PrimaryButton {
        objectName: "shareStartButton"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(320, parent.width)
        label: form.share.startLabel
        enabled: form.share.canStart
        opacity: enabled ? 1 : 0.4
        onTapped: form.share.start()
    }
}

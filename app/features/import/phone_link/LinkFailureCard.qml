import QtQuick
import Quilmera

// Why a phone transfer failed, with its "Try Again" button.
TransferCard {
    id: card

    property string text
    property string buttonLabel: Qlm.tr("Try Again")
    signal retry()

    spacing: 16

    QlmIcon { anchors.horizontalCenter: parent.horizontalCenter; asset: "error"; size: 40; color: Theme.danger }
    QlmText {
        width: parent.width
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        text: card.text
    }
    PrimaryButton {
        objectName: "transferRetryButton"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(320, parent.width)
        label: card.buttonLabel
        onTapped: card.retry()
    }
}

import QtQuick
import Quilmera

// "Download All" with a download arrow, or "Cancel" with a close mark while shown files are
// downloading; dimmed and inert when there is nothing to download.
GlassPill {
    id: pill

    property bool cancels: false
    property bool available: false

    enabled: available
    opacity: available ? 1 : 0.4

    Row {
        spacing: 8
        QlmIcon {
            anchors.verticalCenter: parent.verticalCenter
            asset: pill.cancels ? "close" : "assets/icons/lists/download.svg"
            size: 18
            color: Theme.accent
        }
        QlmText {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.cancels ? Qlm.tr("Cancel") : Qlm.tr("Download All")
            style: "chip"
            color: Theme.accent
        }
    }
}

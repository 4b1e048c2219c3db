import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The running import's progress with its cancel button.
Item {
    implicitHeight: 36

    Row {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        spacing: 10

        BusyIndicator {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            running: true
        }
        QlmText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 14 - 28 - 20
            style: "rowSubtitle"
            text: ScanStatus.progressText
        }
        Pressable {
            id: cancel
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            enabled: !ScanStatus.cancelling
            opacity: enabled ? 1 : 0.4
            onTapped: ScanStatus.cancelScan()
            QlmIcon { anchors.centerIn: parent; asset: "close"; size: 16; color: Theme.textSecondary }
            QlmToolTip { text: Qlm.tr("Cancel"); shown: cancel.hovered }
        }
    }
}

import QtQuick
import Quilmera

// The header's volume button: the wheel nudges by 5, a tap opens the volume popover.
HeaderButton {
    id: button

    readonly property real volume: Player.volume

    icon: volume <= 0 ? "assets/icons/lists/speaker-muted.svg"
                      : (volume < 50 ? "assets/icons/lists/speaker-low.svg" : "assets/icons/lists/speaker-loud.svg")
    iconSize: 20
    tooltip: Qlm.tr("Volume")
    onPressed: popover.openAt(Kit.anchorRectOf(button))

    WheelHandler {
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: (event) => {
            if (event.angleDelta.y > 0) Player.changeVolumeBy(5)
            else if (event.angleDelta.y < 0) Player.changeVolumeBy(-5)
        }
    }
    QlmPopover {
        id: popover
        panelWidth: 300
        Item {
            width: parent.width
            height: 56
            QlmIcon {
                id: low
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                asset: "assets/icons/lists/speaker-low.svg"
                size: 18
                color: Theme.textSecondary
            }
            QlmSlider {
                anchors.left: low.right
                anchors.leftMargin: 8
                anchors.right: percent.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                height: 32
                from: 0
                to: 100
                step: 1
                wheel: true
                value: Player.volume
                label: Qlm.tr("Volume")
                semanticValue: (v) => Qlm.percent(v / 100)
                onMoved: (v) => Player.setVolume(v)
            }
            QlmText {
                id: percent
                objectName: "volumePercent"
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                horizontalAlignment: Text.AlignRight
                style: "meta"
                text: Qlm.percent(Player.volume / 100)
            }
        }
    }
}

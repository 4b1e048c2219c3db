import QtQuick
import QtQuick.Controls.Basic
import Quilmera

// The equalizer's content: the header with Close and the on/off switch (the header drags the
// panel), then, scrolling, the unavailable banner, the band faders, the presets and the preamp,
// bass and treble cards. The controls are dimmed and inert unless the equalizer is on and the
// engines took its filters.
Item {
    id: screen

    signal dragged(point delta)

    implicitHeight: header.height + list.contentHeight

    Rectangle {  // the header's background, rounded at the top like the panel
        width: screen.width
        height: header.height
        radius: 24
        color: Theme.sidebarBackground
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 24; color: parent.color }
    }
    MouseArea {
        id: dragArea
        objectName: "equalizerDragHandle"
        anchors.fill: header
        property point last
        onPressed: (mouse) => last = mapToItem(null, mouse.x, mouse.y)
        onPositionChanged: (mouse) => {
            const now = mapToItem(null, mouse.x, mouse.y)
            screen.dragged(Qt.point(now.x - last.x, now.y - last.y))
            last = now
        }
    }
    SectionToolbar {
        id: header
        width: screen.width
        color: "transparent"
        title: Qlm.tr("Equalizer")
        leading: [
            HeaderButton {
                objectName: "equalizerClose"
                icon: "assets/icons/close.svg"
                iconSize: 20
                tooltip: Qlm.tr("Close")
                onPressed: ShellState.equalizerVisible.value = false
            }
        ]
        trailing: [
            QlmSwitch {
                objectName: "equalizerSwitch"
                anchors.verticalCenter: parent.verticalCenter
                checked: EqualizerPanel.isOn
                enabled: EqualizerPanel.available
                Accessible.name: Qlm.tr("Equalizer")
                onToggled: (value) => EqualizerPanel.setEnabled(value)
            }
        ]
    }
    Flickable {
        id: list
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16
        contentHeight: content.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: list.contentHeight > list.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        Column {
            id: content
            width: list.width

            Rectangle {
                visible: !EqualizerPanel.available
                width: content.width
                height: visible ? banner.implicitHeight + 28 : 0
                radius: 16
                color: Theme.cardBackground
                Row {
                    id: banner
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 10
                    QlmIcon { asset: "assets/icons/error.svg"; size: 20; color: Theme.danger }
                    QlmText {
                        width: banner.width - 30
                        style: "body"
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        text: Qlm.tr("The equalizer isn't available with the bundled audio engine on this machine. Playback speed still works.")
                    }
                }
            }
            Item { width: 1; height: EqualizerPanel.available ? 0 : 16 }
            Column {
                objectName: "equalizerControls"
                width: content.width
                enabled: EqualizerPanel.live
                opacity: EqualizerPanel.live ? 1 : 0.4
                Behavior on opacity { NumberAnimation { duration: 150 } }

                EqBandFaders {
                    width: parent.width
                    gains: EqualizerPanel.gains
                    labels: EqualizerPanel.bandLabels
                    onGainSet: (band, gain) => EqualizerPanel.setBandGain(band, gain)
                }
                Item { width: 1; height: 24 }
                EqPresetStrip { width: parent.width }
                Item { width: 1; height: 24 }
                EqToneCard {
                    width: parent.width
                    label: Qlm.tr("Preamp")
                    from: -10
                    to: 10
                    value: EqualizerPanel.preamp
                    onChanged: (v) => EqualizerPanel.setPreamp(v)
                }
                Item { width: 1; height: 14 }
                EqToneCard {
                    width: parent.width
                    label: Qlm.tr("Bass Boost")
                    from: -30
                    to: 30
                    value: EqualizerPanel.bass
                    onChanged: (v) => EqualizerPanel.setBass(v)
                }
                Item { width: 1; height: 14 }
                EqToneCard {
                    width: parent.width
                    label: Qlm.tr("Treble Boost")
                    from: -30
                    to: 30
                    value: EqualizerPanel.treble
                    onChanged: (v) => EqualizerPanel.setTreble(v)
                }
            }
        }
    }
}

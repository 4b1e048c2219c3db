import QtQuick
import Quilmera

// The timing bar of synced lyrics: the offset, "Reset" while there is one, "Done", and the
// half-second steps "Later" and "Earlier" (a positive offset makes the lines come earlier).
Rectangle {
    id: bar

    signal done()

    implicitHeight: rows.implicitHeight + 24
    radius: 14
    color: Theme.raisedBackground

    Column {
        id: rows
        x: 12
        y: 12
        width: bar.width - 24
        spacing: 10

        Row {
            width: parent.width
            spacing: 8
            QlmText {
                objectName: "lyricsOffsetText"
                width: parent.width - (reset.visible ? reset.width + 8 : 0) - doneButton.width - 8
                anchors.verticalCenter: parent.verticalCenter
                text: LyricsPanelModel.offsetText
                style: "body"
                weight: 600
            }
            LyricsTimingButton {
                id: reset
                objectName: "lyricsOffsetReset"
                visible: LyricsPanelModel.offsetMs !== 0
                icon: "assets/icons/lyrics/restart.svg"
                tooltip: Qlm.tr("Reset")
                onTapped: LyricsPanelModel.resetOffset()
            }
            LyricsTimingButton {
                id: doneButton
                objectName: "lyricsTimingDone"
                icon: "assets/icons/check.svg"
                tooltip: Qlm.tr("Done")
                filled: true
                onTapped: bar.done()
            }
        }
        Row {
            width: parent.width
            spacing: 10
            LyricsTimingButton {
                objectName: "lyricsLater"
                width: (parent.width - 10) / 2
                icon: "assets/icons/lyrics/minus.svg"
                label: Qlm.tr("Later")
                onTapped: LyricsPanelModel.nudgeOffset(-500)
            }
            LyricsTimingButton {
                objectName: "lyricsEarlier"
                width: (parent.width - 10) / 2
                icon: "assets/icons/add.svg"
                label: Qlm.tr("Earlier")
                onTapped: LyricsPanelModel.nudgeOffset(500)
            }
        }
    }
}

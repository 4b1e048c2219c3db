pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// The speed sheet: the speed in large figures, a slider from 0.5× to 2× on a 0.1 grid and six
// preset chips. Every change takes effect at once; Done (or a tap outside) closes it.
//   PlayingSpeedSheet { id: speedSheet }   speedSheet.open()
QlmSheet {
    id: sheet
    objectName: "playingSpeedSheet"

    Column {
        x: 16
        width: sheet.width - 32
        topPadding: 32
        bottomPadding: 24

        QlmText {
            width: parent.width
            style: "sheetTitle"
            horizontalAlignment: Text.AlignHCenter
            text: Qlm.tr("Playing Speed")
        }
        Item { width: 1; height: 16 }
        SheetCard {
            width: parent.width
            radius: 16
            padding: 16

            Column {
                width: parent.width

                SpeedFigures {
                    width: parent.width
                    text: Player.speedText
                }
                Item { width: 1; height: 18 }
                Row {
                    width: parent.width
                    spacing: 12
                    QlmText { id: low; anchors.verticalCenter: parent.verticalCenter; text: "0.5×"; style: "rowDetail" }
                    QlmSlider {
                        objectName: "speedSlider"
                        width: parent.width - low.width - high.width - 24
                        height: 32
                        from: 0.5
                        to: 2
                        step: 0.1
                        value: Player.speedSliderValue
                        thumbSize: 16
                        label: Qlm.tr("Playing Speed")
                        semanticValue: (v) => Player.formatSpeedExact(v)
                        onMoved: (v) => Player.setSpeedFromSlider(v)
                    }
                    QlmText { id: high; anchors.verticalCenter: parent.verticalCenter; text: "2×"; style: "rowDetail" }
                }
                Item { width: 1; height: 18 }
                Item {
                    width: parent.width
                    height: chips.height
                    Flow {  // its lines centred: moved by half the room its chips leave
                        id: chips
                        width: parent.width
                        x: (parent.width - childrenRect.width) / 2 - childrenRect.x
                        spacing: 8
                        Repeater { model: Player.speedChips; SpeedPresetChip {} }
                    }
                }
            }
        }
        Item { width: 1; height: 16 }
        SheetCancelButton {
            objectName: "speedSheetDone"
            width: parent.width
            label: Qlm.tr("Done")
        }
    }
}

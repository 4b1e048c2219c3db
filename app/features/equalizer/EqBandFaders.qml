pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// The ten band faders, lowest band on the left in every language: each with its gain above and
// its band label below. `gainSet` fires on every step of a drag or key press.
Row {
    id: row

    property list<real> gains
    property list<string> labels
    signal gainSet(int band, real gain)

    readonly property real faderHeight: Math.max(140, Math.min(180, (Window.height > 0 ? Window.height : 700) * 0.22))

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    Repeater {
        model: row.labels.length
        Column {
            id: band
            required property int index
            readonly property real gain: row.gains.length > index ? row.gains[index] : 0
            width: row.width / Math.max(1, row.labels.length)

            QlmText {
                objectName: "eqGain" + band.index
                width: band.width
                height: 20
                style: "smallFigure"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: FaderMath.gainText(band.gain)
            }
            EqFader {
                objectName: "eqFader" + band.index
                width: band.width
                height: row.faderHeight
                gain: band.gain
                label: row.labels[band.index]
                onGainSet: (gain) => row.gainSet(band.index, gain)
            }
            QlmText {
                width: band.width
                height: Math.max(20, implicitHeight)
                style: "badge"
                color: Theme.textPrimary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: row.labels[band.index]
            }
        }
    }
}

import QtQuick
import Quilmera

// "Lyrics from LRCLIB" after lyrics that came from it.
Item {
    id: attribution

    property bool shown: false

    implicitHeight: shown ? label.implicitHeight + 12 : 0
    QlmText {
        id: label
        visible: attribution.shown
        x: 32
        y: 12
        width: attribution.width - 64
        text: Qlm.tr("Lyrics from LRCLIB")
        style: "rowDetail"
        wrapMode: Text.Wrap
    }
}

import QtQuick
import Quilmera

// The two notes under a list of versions.
Column {
    spacing: 2
    QlmText {
        width: parent.width
        text: Qlm.tr("A version with a different length is shown without timing.")
        style: "rowSubtitle"
        wrapMode: Text.Wrap
    }
    QlmText {
        width: parent.width
        text: Qlm.tr("Lyrics from LRCLIB")
        style: "rowSubtitle"
    }
}

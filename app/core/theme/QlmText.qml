import QtQuick
import Quilmera

// Every text of the kit: one of the 13 text styles (Theme.textStyle), plain text only, scaled by
// the user's text size unless an ancestor exempts it (FixedTextSize, DefaultTextSize).
// QlmText { style: "rowTitle"; text: track.title }   size, weight and color may be overridden.
Text {
    id: label

    property string style: "body"
    readonly property var spec: Theme.textStyle(style)
    property real size: spec.size
    property int weight: spec.weight

    font.family: Theme.fontFamily
    font.weight: weight
    font.pixelSize: size * (TextScale.override > 0 ? TextScale.override : Theme.textScale)
    color: Theme[spec.colorToken]
    textFormat: Text.PlainText
    elide: Text.ElideRight
}

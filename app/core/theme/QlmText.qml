import QtQuick
import Quilmera

// Every text of the kit: one of the text styles (core/theme/text_styles.cpp, Theme.textStyle),
// plain text only, scaled by the user's text size unless an ancestor exempts it (FixedTextSize,
// DefaultTextSize).
// QlmText { style: "rowTitle"; text: track.title }   size, weight and color may be overridden.
Text {
    id: label

    property string style: "body"
    readonly property var textStyleValue: Theme.textStyle(style)
    property real size: textStyleValue.size
    property int weight: textStyleValue.weight

    font.family: Theme.fontFamily
    font.weight: weight
    font.pixelSize: size * TextScale.factor
    color: Theme[textStyleValue.colorToken]
    textFormat: Text.PlainText
    elide: Text.ElideRight
}

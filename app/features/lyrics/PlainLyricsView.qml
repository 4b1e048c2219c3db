import QtQuick
import Quilmera

// Plain lyrics: a scrolling text, one item per line so that each keeps its own direction; an
// empty line keeps its height. Nothing is active and nothing moves by itself.
ListView {
    id: list

    model: LyricsPanelModel.lines
    spacing: 8
    topMargin: 48
    bottomMargin: 48
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    delegate: Item {
        id: line

        required property string text
        required property bool rightToLeft

        x: 32
        width: list.width - 64
        height: label.implicitHeight
        opacity: LyricsPanelModel.edgeOpacity((y - list.contentY + height / 2) / Math.max(1, list.height), 1.0)
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        QlmText {
            id: label
            objectName: "lyricsPlainLine"
            width: parent.width
            text: line.text
            style: "lyricsPage"
            lineHeight: 1.25
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            horizontalAlignment: line.rightToLeft ? Text.AlignRight : Text.AlignLeft
        }
    }
    footer: LyricsAttribution { width: list.width; shown: LyricsPanelModel.fromLrclib }
}

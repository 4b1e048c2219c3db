import QtQuick
import Quilmera

// A text of the library (a title, an artist, an album, a file name) in a row: laid out in its own
// direction, whatever the interface's, so that a Latin title reads as written in a right-to-left
// interface ("Song «m4a»", never "«Song «m4a"), and aligned to the interface's start side.
// Every row that shows library text shows it through this.
//   LibraryText { width: parent.width; source: track.title; style: "rowTitle" }
// A styled source (search hits) gives its text without markup as `plainText`.
QlmText {
    /// What the row shows.
    property string source
    /// `source` without markup: its first letter with a direction decides the text's.
    property string plainText: source

    text: TextDirection.shownIn(source, plainText, LayoutMirroring.enabled)
    horizontalAlignment: Text.AlignLeft  // the start edge, mirrored right to left
}

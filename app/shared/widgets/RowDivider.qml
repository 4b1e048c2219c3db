import QtQuick
import Quilmera

// The 0.5 px line under a list row, indented from the start edge. Rows stand at half-pixel
// pitches (64.5, 56.5), so the line is drawn antialiased: unsmoothed, every other divider would
// fall between two device pixels and vanish.
Rectangle {
    property real indent: 0

    anchors.bottom: parent.bottom
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.leftMargin: indent
    height: 0.5
    antialiasing: true
    color: Theme.separator
}

import QtQuick
import Quilmera

// Repaints the whole window in one go when the language, the theme's colours or the text size
// change (see RepaintCover). Place it last in the window's root, so that it lies in front of the
// window's content; sheets and dialogs above it hold few texts.
RepaintCover {
    id: cover

    anchors.fill: parent
    z: 1000

    Connections {
        target: Theme
        function onTokensChanged() { cover.repaint() }
        function onTextScaleChanged() { cover.repaint() }
    }
}

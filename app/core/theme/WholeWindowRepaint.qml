import QtQuick
import Quilmera

// Repaints the whole window in one go when the language, the theme's colours or the text size
// change (see FullRepaint).
FullRepaint {
    id: repaint

    Connections {
        target: Theme
        function onTokensChanged() { repaint.repaint() }
        function onTextScaleChanged() { repaint.repaint() }
    }
}

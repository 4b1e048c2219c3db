import QtQuick
import Quilmera

// Shows its children without text scaling (factor 1), whatever the text size setting.
Item {
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
    TextScale.mode: TextScale.Fixed
}

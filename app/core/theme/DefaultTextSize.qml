import QtQuick
import Quilmera

// Shows its children at the default text size (16/17), whatever the text size setting.
Item {
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
    TextScale.mode: TextScale.Default
}

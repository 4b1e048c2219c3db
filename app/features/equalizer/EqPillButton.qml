import QtQuick
import Quilmera

// A small stadium button beside the presets' title: accent text on a faint accent fill, or the
// danger colour for a destructive one.
Pressable {
    id: pill

    property string label
    property bool destructive: false
    readonly property color tone: destructive ? Theme.danger : Theme.accent

    implicitWidth: text.implicitWidth + 24
    implicitHeight: Math.max(28, text.implicitHeight + 8)
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        width: pill.width
        height: pill.height
        radius: height / 2
        color: Qt.rgba(pill.tone.r, pill.tone.g, pill.tone.b, 0.12)
        QlmText {
            id: text
            anchors.centerIn: parent
            text: pill.label
            style: "listHeader"
            color: pill.tone
        }
    }
}

import QtQuick
import Quilmera

// A glyph on a tinted rounded square, at the start of settings and import rows.
Rectangle {
    property string icon
    property bool destructive: false

    implicitWidth: 34
    implicitHeight: 34
    radius: 9
    color: destructive ? Qt.rgba(Theme.danger.r, Theme.danger.g, Theme.danger.b, 0.12) : Theme.accentTint

    QlmIcon {
        anchors.centerIn: parent
        asset: parent.icon
        size: 17
        color: parent.destructive ? Theme.danger : Theme.accent
    }
}

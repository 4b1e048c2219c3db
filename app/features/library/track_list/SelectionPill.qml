import QtQuick
import Quilmera

// A pill of the selection bar: icon and label on a stadium of its colour at 12 %. Dimmed and
// inert while nothing is chosen.
Pressable {
    id: pill

    property string label
    property string icon
    property color tint: Theme.accent
    property bool enabledLook: true

    implicitWidth: content.implicitWidth + 24
    implicitHeight: 36
    enabled: enabledLook
    opacity: enabledLook ? 1 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: label

    Rectangle {
        width: pill.width
        height: pill.height
        radius: height / 2
        color: Qt.rgba(pill.tint.r, pill.tint.g, pill.tint.b, 0.12)
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 6
            QlmIcon {
                anchors.verticalCenter: parent.verticalCenter
                asset: pill.icon
                size: 14
                color: pill.tint
            }
            QlmText {
                anchors.verticalCenter: parent.verticalCenter
                text: pill.label
                style: "pill"
                color: pill.tint
            }
        }
    }
}

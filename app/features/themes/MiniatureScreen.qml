pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// The small picture of a screen in the appearance picker: a light or a dark page, or for the
// system mode the light page with its right half dark (left light, right dark in every language).
Item {
    id: mini

    property int mode: 0

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    clip: true

    Page { anchors.fill: parent; dark: mini.mode === 2 }
    Item {
        visible: mini.mode === 0
        x: parent.width / 2
        width: parent.width / 2
        height: parent.height
        clip: true
        Page { x: -mini.width / 2; width: mini.width; height: mini.height; dark: true }
    }

    component Page: Rectangle {
        id: page
        property bool dark: false
        readonly property color line: dark ? Qt.rgba(1, 1, 1, 0.22) : Qt.rgba(0, 0, 0, 0.12)
        radius: 8
        color: dark ? "#141414" : "white"
        Column {
            x: 8
            y: 8
            spacing: 6
            Repeater {
                model: 4
                Row {
                    required property int index
                    spacing: 6
                    Rectangle { width: 14; height: 14; radius: 4; color: index === 0 ? Theme.accent : page.line }
                    Column {
                        spacing: 3
                        anchors.verticalCenter: parent.verticalCenter
                        Rectangle { width: page.width * 0.4; height: 4; radius: 2; color: page.line }
                        Rectangle { width: page.width * 0.25; height: 4; radius: 2; color: page.line }
                    }
                }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 6
            color: Theme.accent
        }
    }
}

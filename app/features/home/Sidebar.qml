pragma ComponentBehavior: Bound
import QtQuick
import Quilmera

// The five sections beside the content: the app's icon and name, then the entries with a highlight
// that slides to the selected one.
Rectangle {
    id: sidebar

    width: 200
    color: Theme.sidebarBackground

    Rectangle {  // hairline on the end side
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: 0.5
        color: Theme.separator
    }
    Row {
        id: brand
        x: 16
        y: 18
        spacing: 10
        Image {
            width: 24
            height: 24
            source: "qrc:/Quilmera/assets/icons/app_icon.png"
            sourceSize: Qt.size(48, 48)
        }
        QlmText {
            anchors.verticalCenter: parent.verticalCenter
            width: sidebar.width - 16 - 24 - 10 - 16
            text: "Quilmera"
            style: "chip"
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
        }
    }
    Item {
        id: entries
        anchors.top: brand.bottom
        anchors.topMargin: 18
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 8
        anchors.rightMargin: 8

        readonly property int selectedIndex: {
            const all = ShellState.sidebarEntries
            for (let i = 0; i < all.length; ++i)
                if (all[i].section === ShellState.selectedTab) return i
            return 0
        }

        Rectangle {
            width: parent.width
            height: 40
            radius: 10
            color: Theme.accentTint
            y: entries.selectedIndex * 42
            Behavior on y { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        }
        Repeater {
            model: ShellState.sidebarEntries
            delegate: SidebarItem {
                required property var modelData
                required property int index
                y: index * 42
                width: entries.width
                section: modelData.section
                label: modelData.label
                icon: modelData.icon
                selected: index === entries.selectedIndex
                onChosen: ShellState.openTab(section)
            }
        }
    }
}

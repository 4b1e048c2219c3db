import QtQuick
import Quilmera

// The screen of the selected section. It keeps one identity whether or not the sidebar stands
// beside it, so scroll positions and open states survive the now-playing screen, which hides it.
// The Albums, Artists and Genres sections share one groups screen.
Item {
    id: screen

    readonly property int section: ShellState.section.value
    readonly property bool grouped: section === 2 || section === 3 || section === 4

    visible: !ShellState.nowPlayingVisible.value

    TracksScreen {
        anchors.fill: parent
        visible: screen.section === 0
    }
    Loader {
        anchors.fill: parent
        active: screen.grouped
        sourceComponent: GroupsScreen { section: screen.section }
    }
    Loader {
        anchors.fill: parent
        active: screen.section === 5
        sourceComponent: ImportScreen {}
    }
}

import QtQuick
import Quilmera

// The screen of the selected section. It keeps one identity whether or not the sidebar stands
// beside it, so scroll positions and open states survive the now-playing screen.
Item {
    id: screen

    readonly property int section: ShellState.section.value

    TracksScreen {
        anchors.fill: parent
        visible: screen.section === 0
    }
    Loader {
        anchors.fill: parent
        active: screen.section === 5
        sourceComponent: ImportScreen {}
    }
    Loader {
        anchors.fill: parent
        active: screen.section === 6
        sourceComponent: SettingsScreen {}
    }
}

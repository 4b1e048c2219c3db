import QtQuick
import QtQuick.Window
import Quilmera

// The root element: the application frame with its title, the theme's colours, the interface's
// direction (right to left in Arabic and Persian) and the layers that show notices and the
// dialogs that code asks for. Its content is the main window's shell.
Rectangle {
    id: root

    readonly property string title: "Quilmera"

    color: Theme.background
    LayoutMirroring.enabled: L10n.isRtl
    LayoutMirroring.childrenInherit: true

    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "title"
        value: root.title
    }

    HomeShell {
        anchors.fill: parent
    }

    DialogLayer {}
    BackupSheetLayer {}
    EditTrackSheetLayer {}
    NoticeHost {}
    WholeWindowRepaint {}
}

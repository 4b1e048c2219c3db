import QtQuick
import Quilmera

// The main window's content: the sidebar, the section's screen with the now-playing screen over
// it, the floating mini player, the queue panel at the end side, the floating equalizer, the drop
// target and the window-wide shortcuts. It keeps no state: everything follows ShellState and
// DropTarget.
FocusScope {
    id: shell
    objectName: "homeShell"

    readonly property bool nowPlaying: ShellState.nowPlayingVisible.value
    readonly property bool typing: ShellState.isTyping(Window.activeFocusItem)
    // A dialog or sheet that holds the keyboard closes itself on Escape; the kit's routes mark
    // their content with `qlmRoute`.
    readonly property bool inRoute: {
        for (let p = Window.activeFocusItem; p; p = p.parent)
            if (p.qlmRoute !== undefined) return true
        return false
    }

    focus: true
    Component.onCompleted: forceActiveFocus()

    // "Ctrl or Win": the Meta twin is bound only where desktops leave the combination free
    // (Meta with digits, arrows and L belongs to the window manager on GNOME and KDE).
    Shortcut { sequences: ["Space"]; enabled: !shell.typing; onActivated: Player.togglePlay() }
    Shortcut { sequences: ["Ctrl+Right"]; enabled: !shell.typing; onActivated: Player.next() }
    Shortcut { sequences: ["Ctrl+Left"]; enabled: !shell.typing; onActivated: Player.previous() }
    Shortcut { sequences: ["Ctrl+1"]; onActivated: ShellState.openEntry(1) }
    Shortcut { sequences: ["Ctrl+2"]; onActivated: ShellState.openEntry(2) }
    Shortcut { sequences: ["Ctrl+3"]; onActivated: ShellState.openEntry(3) }
    Shortcut { sequences: ["Ctrl+4"]; onActivated: ShellState.openEntry(4) }
    Shortcut { sequences: ["Ctrl+5"]; onActivated: ShellState.openEntry(5) }
    Shortcut { sequences: ["Ctrl+,", "Meta+,"]; onActivated: ShellState.openEntry(5) }
    Shortcut { sequences: ["Right"]; enabled: !shell.typing && shell.nowPlaying; onActivated: Player.seekBy(15) }
    Shortcut { sequences: ["Left"]; enabled: !shell.typing && shell.nowPlaying; onActivated: Player.seekBy(-15) }
    Shortcut { sequences: ["Ctrl+L"]; enabled: shell.nowPlaying; onActivated: ShellState.toggleLyricsPanel() }
    Shortcut { sequences: ["Ctrl+Up"]; enabled: !shell.typing; onActivated: Player.changeVolumeBy(5) }
    Shortcut { sequences: ["Ctrl+Down"]; enabled: !shell.typing; onActivated: Player.changeVolumeBy(-5) }
    Shortcut { sequences: ["Escape"]; enabled: !shell.inRoute; onActivated: ShellState.closeTopmost(shell.Window.window) }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }
    Row {
        anchors.fill: parent

        Sidebar {
            id: sidebar
            visible: !shell.nowPlaying
            height: parent.height
        }
        Item {
            id: content
            width: parent.width - (sidebar.visible ? sidebar.width : 0) - (queue.visible ? queue.width : 0)
            height: parent.height

            SectionScreen {
                anchors.fill: parent
            }
            Loader {
                anchors.fill: parent
                active: shell.nowPlaying
                sourceComponent: DefaultTextSize { NowPlayingScreen { anchors.fill: parent } }
            }
            MiniPlayer {
                visible: !shell.nowPlaying && !ShellState.selectionMode.value
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 12
                width: Math.min(680, parent.width - 32)
            }
        }
        QueuePanel {
            id: queue
            visible: ShellState.queuePanelVisible.value
            height: parent.height
        }
    }
    Loader {
        anchors.fill: parent
        active: ShellState.equalizerVisible.value
        sourceComponent: FloatingEqualizer {}
    }
    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: DropTarget.dragEntered()
        onExited: DropTarget.dragLeft()
        onDropped: (drop) => {
            DropTarget.dropped(drop.urls)
            drop.accept(Qt.CopyAction)
        }
    }
    DropOverlay {
        anchors.fill: parent
    }
}

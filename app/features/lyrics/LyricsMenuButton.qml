import QtQuick
import Quilmera

// The panel's menu: a round button with an ellipsis that opens the lyrics menu. The track the
// menu was opened for is remembered; a choice made after the track changed is dropped. Choices
// that open something of the panel's own come back as `opened`.
Pressable {
    id: button

    property string openedFor
    signal opened(string what)

    width: 34
    height: 34
    enabled: LyricsPanelModel.view !== "unavailable"
    opacity: enabled ? 1 : 0.4
    Accessible.role: Accessible.Button
    Accessible.name: Qlm.tr("Lyrics")
    onTapped: {
        openedFor = LyricsPanelModel.currentTrackId()
        menu.entries = LyricsPanelModel.menuEntries()
        menu.openAt(Kit.anchorRectOf(button))
    }

    Rectangle {
        width: 34
        height: 34
        radius: 17
        color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.9)
        QlmIcon {
            anchors.centerIn: parent
            asset: "assets/icons/lists/more.svg"
            size: 20
            color: Theme.accent
        }
    }
    QlmToolTip { text: Qlm.tr("Lyrics"); shown: button.hovered && !menu.visible }
    QlmMenu {
        id: menu
        objectName: "lyricsMenu"
        onFinished: (value) => {
            if (value === undefined) return
            const what = LyricsPanelModel.chooseMenu(value, button.openedFor)
            if (what !== "") button.opened(what)
        }
    }
}

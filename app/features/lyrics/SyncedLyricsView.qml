import QtQuick
import Quilmera

// The synced lyrics of one track's showing: the lines in order, the active ones in the accent
// colour, a click on a line plays from it, and the view keeps the active line in the middle
// unless the user has just scrolled (LyricsScrollFollower decides when).
ListView {
    id: list

    // Everything below this fraction of the height is faded out (the timing bar lies there).
    property real fadeEnd: 1.0
    property bool centring: false
    property bool centreAfterFrame: true

    readonly property real endInset: Math.max(24, Math.min(4000, height / 2 - 24))

    model: LyricsPanelModel.lines
    spacing: 22
    topMargin: endInset
    bottomMargin: endInset
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    // The lines wrap to the width: their heights are known only once made, so all are kept made
    // that lie within a screen of the visible part.
    cacheBuffer: Math.max(0, height)

    // Scrolls so that line `index` stands in the middle, gliding over 350 ms when `animated`.
    function centre(index, animated) {
        if (index < 0 || index >= count) return
        glide.stop()
        const from = contentY
        centring = true
        positionViewAtIndex(index, ListView.Center)
        const to = contentY
        if (!animated || from === to) {
            centring = false
            return
        }
        contentY = from
        glide.from = from
        glide.to = to
        glide.start()
    }

    NumberAnimation {
        id: glide
        target: list
        property: "contentY"
        duration: 350
        easing.type: Easing.InOutQuad
        onStopped: list.centring = false
    }
    LyricsScrollFollower {
        id: follower
        activeFirst: LyricsPanelModel.activeFirst
        onCentreRequested: (index, animated) => list.centre(index, animated)
    }
    onContentYChanged: if (!centring && (moving || dragging || flicking)) follower.userScrolled()
    onMovementStarted: glide.stop()
    Connections {
        target: LyricsPanelModel.lines
        function onModelReset() { list.centreAfterFrame = true }
    }
    Connections {
        target: list.Window.window
        enabled: list.centreAfterFrame && list.count > 0
        function onFrameSwapped() {
            list.centreAfterFrame = false
            follower.linesShown()
        }
    }

    delegate: Item {
        id: line

        required property int index
        required property string text
        required property bool rightToLeft
        required property bool active

        x: 32
        width: list.width - 64
        height: label.implicitHeight
        opacity: LyricsPanelModel.edgeOpacity((y - list.contentY + height / 2) / Math.max(1, list.height), list.fadeEnd)
        // Each line reads in its own direction, whatever the interface's.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        QlmText {
            id: label
            objectName: "lyricsLine"
            width: parent.width
            text: line.text
            style: "lyricsLine"
            lineHeight: 1.2
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            horizontalAlignment: line.rightToLeft ? Text.AlignRight : Text.AlignLeft
            color: line.active ? Theme.accent : Qt.rgba(Theme.textStrong.r, Theme.textStrong.g, Theme.textStrong.b, 0.55)
            Behavior on color {
                enabled: LyricsPanelModel.highlightFadeMs > 0
                ColorAnimation { duration: LyricsPanelModel.highlightFadeMs; easing.type: Easing.InOutQuad }
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: LyricsPanelModel.seekToLine(line.index)
        }
    }
    footer: LyricsAttribution { width: list.width; shown: LyricsPanelModel.fromLrclib }
}

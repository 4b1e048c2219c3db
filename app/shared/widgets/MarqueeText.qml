import QtQuick
import Quilmera

// One line of text that scrolls slowly (30 px/s) when it does not fit: rest 2 s, scroll to the
// end, rest 2 s, jump back, again. Its ends fade into `fadeColor` while there is more to see.
Item {
    id: marquee

    property alias text: label.text
    property alias style: label.style
    property alias color: label.color
    property color fadeColor: Theme.background
    readonly property real extent: Math.max(0, label.implicitWidth - width)
    readonly property bool overflows: extent > 0

    implicitHeight: label.implicitHeight
    clip: true

    Flickable {
        id: strip
        objectName: "marqueeStrip"
        anchors.fill: parent
        interactive: false
        contentWidth: label.implicitWidth
        contentHeight: height
        QlmText {
            id: label
            height: strip.height
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideNone
            wrapMode: Text.NoWrap
        }
    }

    // The loop starts afresh whenever the overflow changes: a screen lays its text out in steps
    // (no width yet, then the real one), and a loop that kept the first step's values would
    // scroll a stale distance, or not at all. Each round reads the distance anew.
    readonly property bool scrolls: overflows && visible
    onScrollsChanged: restartLoop()
    onExtentChanged: restartLoop()
    Component.onCompleted: restartLoop()

    function restartLoop() {
        loop.stop()
        strip.contentX = 0
        if (scrolls) loop.start()
    }

    SequentialAnimation {
        id: loop
        PauseAnimation { duration: 2000 }
        NumberAnimation {
            target: strip
            property: "contentX"
            from: 0
            to: marquee.extent
            duration: Math.round(marquee.extent / 30 * 1000)
        }
        PauseAnimation { duration: 2000 }
        PropertyAction { target: strip; property: "contentX"; value: 0 }
        onFinished: if (marquee.scrolls) Qt.callLater(marquee.restartLoop)
    }

    Rectangle {  // leading fade, while scrolled away from the start
        visible: marquee.overflows && strip.contentX > 1
        width: marquee.width * 0.03
        height: parent.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: marquee.fadeColor }
            GradientStop { position: 1; color: Qt.rgba(marquee.fadeColor.r, marquee.fadeColor.g, marquee.fadeColor.b, 0) }
        }
    }
    Rectangle {  // trailing fade, while there is more text beyond the end
        visible: marquee.overflows && strip.contentX < marquee.extent - 1
        x: parent.width - width
        width: marquee.width * 0.03
        height: parent.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(marquee.fadeColor.r, marquee.fadeColor.g, marquee.fadeColor.b, 0) }
            GradientStop { position: 1; color: marquee.fadeColor }
        }
    }
}

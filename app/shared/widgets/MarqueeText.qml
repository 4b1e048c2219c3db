import QtQuick
import Quilmera

// One line of text that scrolls slowly (30 px/s) when it does not fit: rest 2 s, scroll to the
// end, rest 2 s, jump back, again. Its ends fade into `fadeColor` while there is more to see.
// A text that fits stands at the layout's start, the right edge when the layout is mirrored. One
// that does not fit shows its own beginning at rest, the right end for a text written right to
// left, and scrolls towards its end.
Item {
    id: marquee

    property alias text: label.text
    property alias style: label.style
    property alias color: label.color
    property color fadeColor: Theme.background
    readonly property real extent: Math.max(0, label.implicitWidth - width)
    readonly property bool overflows: extent > 0
    readonly property bool fromRight: direction.effectiveHorizontalAlignment === Text.AlignRight
    // How far the strip has scrolled away from the text's beginning.
    readonly property real offset: fromRight ? extent - strip.contentX : strip.contentX
    readonly property bool hiddenAtStart: overflows && offset > 1
    readonly property bool hiddenAtEnd: overflows && offset < extent - 1

    implicitHeight: label.implicitHeight
    clip: true

    // Left to its own alignment, a text aligns to the side where its writing begins.
    Text {
        id: direction
        visible: false
        textFormat: Text.PlainText  // a title is text: markup in a tag must not load what it names
        text: label.text
    }
    Flickable {
        id: strip
        objectName: "marqueeStrip"
        anchors.fill: parent
        interactive: false
        contentWidth: label.width
        contentHeight: height
        QlmText {
            id: label
            // As wide as the strip at least, so that a text that fits aligns to the start.
            width: Math.max(strip.width, implicitWidth)
            height: strip.height
            // The side the text keeps to in its line: the layout's start while it fits, its own
            // beginning while it scrolls. An explicit alignment mirrors with the layout.
            readonly property bool keepsRight: marquee.overflows ? marquee.fromRight : LayoutMirroring.enabled
            horizontalAlignment: keepsRight !== LayoutMirroring.enabled ? Text.AlignRight : Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideNone
            wrapMode: Text.NoWrap
        }
    }

    // The loop as a function of the time it has run: 2 s at the start, scrolling for scrollMs,
    // 2 s at the end, back to the start. Its clock steps 30 times a second, a pixel a step. The
    // loop starts afresh whenever the text or the overflow changes: a screen lays its text out in
    // steps (no width yet, then the real one), and each moment reads the distance anew.
    readonly property int scrollMs: Math.round(extent / 30 * 1000)
    readonly property bool scrolls: overflows && visible
    PacedClock {
        id: loop
        running: marquee.scrolls
        stepsPerSecond: 30
        onRunningChanged: if (!running) reset()
    }
    onTextChanged: loop.reset()
    onExtentChanged: loop.reset()
    Binding {
        target: strip
        property: "contentX"
        value: {
            const at = loop.elapsedMs % (4000 + marquee.scrollMs) - 2000
            const offset = at <= 0 ? 0 : at >= marquee.scrollMs ? marquee.extent : marquee.extent * at / marquee.scrollMs
            return marquee.fromRight ? marquee.extent - offset : offset
        }
    }

    Rectangle {  // the left edge's fade, while text is hidden beyond it
        visible: marquee.fromRight ? marquee.hiddenAtEnd : marquee.hiddenAtStart
        width: marquee.width * 0.03
        height: parent.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: marquee.fadeColor }
            GradientStop { position: 1; color: Qt.rgba(marquee.fadeColor.r, marquee.fadeColor.g, marquee.fadeColor.b, 0) }
        }
    }
    Rectangle {  // the right edge's fade, while text is hidden beyond it
        visible: marquee.fromRight ? marquee.hiddenAtStart : marquee.hiddenAtEnd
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

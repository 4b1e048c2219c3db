import QtQuick
import Quilmera

// The clock of a page's staged entrance: it runs from 0 to 1 over 1.15 s from the moment the
// scope is made, or stands at 1 at once when `revealedBefore`. The OnboardingReveal elements of
// the page read it (their `scope`). `shown` fires once the scope has decided.
Item {
    id: scope

    property bool revealedBefore: false
    property real clock: 0
    readonly property bool reducedMotion: ReducedMotion.asked

    signal shown()

    NumberAnimation {
        id: run
        target: scope
        property: "clock"
        from: 0
        to: 1
        duration: OnboardingRules.clockMs
    }
    Component.onCompleted: {
        if (revealedBefore) clock = 1
        else run.start()
        shown()
    }
}

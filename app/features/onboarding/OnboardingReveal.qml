import QtQuick
import Quilmera

// One element of a page's staged entrance: it fades in and rises into place `delay` seconds
// after its `scope` (an OnboardingRevealScope) started. Without a scope it shows as it is.
//   OnboardingReveal { scope: reveal; delay: 0.15; width: parent.width; QlmText { ... } }
Item {
    id: reveal

    property OnboardingRevealScope scope: null
    property real delay: 0
    default property alias content: holder.data
    readonly property real progress: scope ? OnboardingRules.revealProgress(scope.clock, delay, scope.reducedMotion) : 1

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        width: reveal.width
        height: reveal.height
        opacity: reveal.progress
        y: reveal.scope ? OnboardingRules.revealOffset(reveal.progress, reveal.scope.reducedMotion) : 0
    }
}

import QtQuick
import Quilmera

// The window's home: the welcome page, the personalize page or, once onboarding is complete, the
// main window. Between the pages the old one fades out and the new one fades in over 400 ms while
// both slide a full width like a turned page (the welcome page towards the start side); the main
// window fades in over 450 ms over the last page. A start after onboarding shows the main window
// at once. The main window is not built before then: no sidebar, shortcuts or drop target.
Item {
    id: gate
    objectName: "onboardingGate"

    readonly property int shown: Onboarding.completed ? 2 : Onboarding.personalizing ? 1 : 0
    // A full width towards the end side: right in left-to-right languages, left in Arabic and Persian.
    readonly property real towardsEnd: L10n.isRtl ? -width : width

    onShownChanged: {
        if (shown === 1) pageTurn.restart()
        else if (shown === 2) homeFade.restart()
    }

    Loader {
        id: welcome
        width: gate.width
        height: gate.height
        active: gate.shown === 0 || pageTurn.running
        sourceComponent: OnboardingWelcomePage {}
    }
    Loader {
        id: personalize
        width: gate.width
        height: gate.height
        active: gate.shown === 1 || (gate.shown === 2 && homeFade.running)
        sourceComponent: OnboardingPersonalizePage { settled: !pageTurn.running }
    }
    Loader {
        id: home
        anchors.fill: parent
        active: gate.shown === 2
        sourceComponent: HomeShell {}
    }

    ParallelAnimation {
        id: pageTurn
        NumberAnimation { target: welcome; property: "x"; from: 0; to: -gate.towardsEnd; duration: 400; easing.type: Easing.InOutCubic }
        NumberAnimation { target: welcome; property: "opacity"; from: 1; to: 0; duration: 400; easing.type: Easing.InOutCubic }
        NumberAnimation { target: personalize; property: "x"; from: gate.towardsEnd; to: 0; duration: 400; easing.type: Easing.InOutCubic }
        NumberAnimation { target: personalize; property: "opacity"; from: 0; to: 1; duration: 400; easing.type: Easing.InOutCubic }
    }
    NumberAnimation {
        id: homeFade
        target: home
        property: "opacity"
        from: 0
        to: 1
        duration: 450
        easing.type: Easing.InOutCubic
    }
}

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

    // A full width towards the end side: right in left-to-right languages, left in Arabic and Persian.
    readonly property real towardsEnd: L10n.isRtl ? -width : width

    Connections {
        target: Onboarding
        function onStateChanged() {
            if (Onboarding.screen === Onboarding.PersonalizePage) pageTurn.restart()
            else if (Onboarding.screen === Onboarding.MainWindow) homeFade.restart()
        }
    }

    Loader {
        id: welcome
        width: gate.width
        height: gate.height
        active: Onboarding.screen === Onboarding.WelcomePage || pageTurn.running
        sourceComponent: OnboardingWelcomePage {}
    }
    Loader {
        id: personalize
        width: gate.width
        height: gate.height
        active: Onboarding.screen === Onboarding.PersonalizePage || homeFade.running
        sourceComponent: OnboardingPersonalizePage { settled: !pageTurn.running }
    }
    Loader {
        id: home
        anchors.fill: parent
        active: Onboarding.screen === Onboarding.MainWindow
        focus: active
        sourceComponent: HomeShell {}
        // The shell takes the keyboard focus once it stands in the window, and again when the
        // personalize page under it goes away with the focus it last had.
        onLoaded: item.forceActiveFocus()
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
        onFinished: if (home.item) home.item.forceActiveFocus()
    }
}

import QtQuick
import Quilmera

// The second page of onboarding: appearance, text size and language, each stored at once by its
// own controller. When the window is tall enough for the text size in use the page stands still
// and the language list scrolls in the room that is left; otherwise the whole page scrolls and the
// list shows every row. Its entrance plays the first time only. "Continue" (or Enter) finishes.
OnboardingPage {
    id: page
    objectName: "onboardingPersonalize"

    property bool pressedOnce: false
    readonly property bool fits: OnboardingRules.personalizeFits(height, Theme.textScale)
    readonly property real columnWidth: Math.min(520, width - 48)

    buttonLabel: Qlm.tr("Continue")
    actionable: !pressedOnce
    onTriggered: {
        pressedOnce = true
        Onboarding.finish()
    }

    OnboardingRevealScope {
        id: reveal
        anchors.fill: parent
        revealedBefore: Onboarding.personalizeRevealed
        onShown: Onboarding.personalizeRevealed = true

        Flickable {
            id: scroller
            objectName: "personalizeScroller"
            anchors.fill: parent
            contentWidth: width
            contentHeight: page.fits ? height : column.implicitHeight + 24 + 24 + 96
            interactive: !page.fits
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            Column {
                id: column
                x: (page.width - page.columnWidth) / 2
                y: 24
                width: page.columnWidth
                spacing: 28

                OnboardingReveal {
                    id: appearance
                    scope: reveal
                    delay: 0.1
                    width: parent.width
                    Section {
                        width: parent.width
                        heading: Qlm.tr("Appearance")
                        AppearancePicker { width: parent.width }
                    }
                }
                OnboardingReveal {
                    id: textSize
                    scope: reveal
                    delay: 0.15
                    width: parent.width
                    Section {
                        width: parent.width
                        heading: Qlm.tr("Text Size")
                        OnboardingFrostedCard {
                            width: parent.width
                            margin: 10
                            TextSizePicker {
                                width: parent.width
                                chipColor: Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.06)
                            }
                        }
                    }
                }
                OnboardingReveal {
                    scope: reveal
                    delay: 0.2
                    width: parent.width
                    Section {
                        id: languages
                        width: parent.width
                        heading: Qlm.tr("Languages")
                        OnboardingLanguageList {
                            width: parent.width
                            // Standing still, the list takes what the other sections and the
                            // button bar leave; scrolling with the page, it shows every row.
                            height: page.fits
                                    ? Math.max(120, page.height - 96 - 24 - 24 - appearance.height - textSize.height
                                               - 2 * column.spacing - languages.headingHeight)
                                    : contentHeight
                            interactive: page.fits
                        }
                    }
                }
            }
        }
    }

    component Section: Column {
        id: section
        property string heading
        readonly property real headingHeight: title.height + spacing
        spacing: 12
        QlmText {
            id: title
            width: parent.width
            text: section.heading
            style: "title"
            Accessible.role: Accessible.Heading
        }
    }
}

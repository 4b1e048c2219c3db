import QtQuick
import Quilmera

// The frame of an onboarding page: the background, the page's content over the whole window and,
// at the foot, the primary button on a bar that fades the content scrolling under it. Once the
// page has settled (the gate's page turn is over) it takes the keyboard focus, and Enter runs the
// button's action while the page has one (`actionable`).
FocusScope {
    id: page

    default property alias content: contentSlot.data
    property string buttonLabel
    property string buttonIcon
    property bool actionable: true
    property bool settled: true

    signal triggered()

    Keys.onReturnPressed: if (page.actionable) page.triggered()
    Keys.onEnterPressed: if (page.actionable) page.triggered()

    onSettledChanged: if (settled && visible) forceActiveFocus()
    Component.onCompleted: if (settled) Qt.callLater(() => { if (page.visible) page.forceActiveFocus() })

    OnboardingBackground {
        anchors.fill: parent
    }
    Item {
        id: contentSlot
        anchors.fill: parent
    }
    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 32 + button.height + 12

        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(Theme.onAccent.r, Theme.onAccent.g, Theme.onAccent.b, 0) }
                GradientStop { position: 0.2; color: Qt.rgba(Theme.onAccent.r, Theme.onAccent.g, Theme.onAccent.b, 0.95) }
                GradientStop { position: 0.5; color: Theme.onAccent }
                GradientStop { position: 1; color: Theme.onAccent }
            }
        }
        OnboardingPrimaryButton {
            id: button
            objectName: "onboardingButton"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 32
            width: Math.min(520, page.width - 48)
            label: page.buttonLabel
            icon: page.buttonIcon
            active: page.actionable
            onTriggered: page.triggered()
        }
    }
}

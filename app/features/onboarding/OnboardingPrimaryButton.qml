import QtQuick
import Quilmera

// The large button at the foot of an onboarding page: full width, filled with the accent, the
// label and an optional icon after it. A press shows at 0.9 opacity and 0.97 scale, also when the
// button is inactive; releasing over it fires `triggered` only while `active`.
//   OnboardingPrimaryButton { label: Qlm.tr("Continue"); active: !done; onTriggered: ... }
Item {
    id: button

    property string label
    property string icon
    property bool active: true
    readonly property bool pressed: area.pressed && area.containsMouse

    signal triggered()

    implicitWidth: 320
    implicitHeight: labelText.implicitHeight + 34

    SoftShadow {
        width: face.width
        height: face.height
        radius: 16
        offsetY: 6
        blur: 12
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.35)
        opacity: face.opacity
        scale: face.scale
    }
    Rectangle {
        id: face
        width: button.width
        height: button.height
        radius: 16
        color: Theme.accent
        opacity: button.pressed ? 0.9 : 1
        scale: button.pressed ? 0.97 : 1
        Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
        Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }

        Row {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, face.width - 32)
            spacing: 8
            QlmText {
                id: labelText
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, face.width - 32 - (glyph.visible ? 28 : 0))
                text: button.label
                style: "title"
                color: Theme.readableForeground(Theme.accent)
            }
            QlmIcon {
                id: glyph
                visible: button.icon !== ""
                anchors.verticalCenter: parent.verticalCenter
                asset: button.icon
                size: 20
                color: Theme.readableForeground(Theme.accent)
                mirror: L10n.isRtl
            }
        }
    }
    // What assistive technology sees: a button named by its label, enabled while it has an action.
    Item {
        anchors.fill: parent
        enabled: button.active
        Accessible.role: Accessible.Button
        Accessible.name: button.label
        Accessible.onPressAction: button.triggered()
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: if (button.active) button.triggered()
    }
}

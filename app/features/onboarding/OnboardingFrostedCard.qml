import QtQuick
import Quilmera

// A card of the onboarding pages: rounded (18), the glass colour at 55 % in the dark theme and
// 60 % in the light one, with a faint border, and its content `margin` inside.
//   OnboardingFrostedCard { margin: 10; TextSizePicker { width: parent.width } }
Rectangle {
    id: card

    property real margin: 0
    default property alias content: inner.data

    implicitWidth: inner.childrenRect.width + 2 * margin
    implicitHeight: inner.childrenRect.height + 2 * margin
    radius: 18
    color: Qt.rgba(Theme.glassBackground.r, Theme.glassBackground.g, Theme.glassBackground.b, Theme.dark ? 0.55 : 0.6)
    border.width: 1
    border.color: Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.08)

    Item {
        id: inner
        anchors.fill: parent
        anchors.margins: card.margin
    }
}

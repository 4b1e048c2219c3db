import QtQuick
import Quilmera

// The background colour fading to transparent across the item, from its left edge when
// towardsEnd is true, else from its right edge.
Rectangle {
    property bool towardsEnd: true
    readonly property color clear: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0)

    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: towardsEnd ? Theme.background : clear }
        GradientStop { position: 1; color: towardsEnd ? clear : Theme.background }
    }
}

import QtQuick
import Quilmera

// The frosted glass of floating panels (menus, the mini player) without a live blur, which Qt
// 6.4's software scene graph cannot draw: the tint at `strength` over the window's background,
// which is what a strong blur of the screen beneath averages to, painted opaque so that no sharp
// text or icon of what lies under the panel shows through it.
//   FrostedFill { anchors.fill: parent; radius: 14; tint: "#161717"; strength: 0.94 }
Rectangle {
    property color tint: Theme.background
    property real strength: 1

    color: Qt.tint(Theme.background, Qt.rgba(tint.r, tint.g, tint.b, strength))
}

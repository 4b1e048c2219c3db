import QtQuick
import QtQuick.Shapes
import Quilmera

// The onboarding pages' backdrop: the onAccent colour (black in the dark theme, white in the
// light) with two soft glows of the accent colour, one near the top centre and one on the end
// edge three quarters of the way down. Their radii are fixed whatever the window's size.
Rectangle {
    id: background

    color: Theme.onAccent

    Glow {
        centerX: background.width / 2
        centerY: background.height * 0.12
        radius: 420
        strength: 0.28
    }
    Glow {
        centerX: LayoutMirroring.enabled ? 0 : background.width
        centerY: background.height * 0.75
        radius: 320
        strength: 0.12
    }

    // A radial fade of the accent from `strength` at the centre to nothing at `radius`.
    component Glow: Shape {
        id: glow
        property real centerX
        property real centerY
        property real radius
        property real strength
        x: centerX - radius
        y: centerY - radius
        width: 2 * radius
        height: 2 * radius
        ShapePath {
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: glow.radius
                centerY: glow.radius
                centerRadius: glow.radius
                focalX: glow.radius
                focalY: glow.radius
                GradientStop { position: 0; color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, glow.strength) }
                GradientStop { position: 1; color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0) }
            }
            startX: 0
            startY: 0
            PathLine { x: glow.width; y: 0 }
            PathLine { x: glow.width; y: glow.height }
            PathLine { x: 0; y: glow.height }
            PathLine { x: 0; y: 0 }
        }
    }
}

import QtQuick
import QtQuick.Shapes
import Quilmera

// Paints `color` over the four corners of its area outside a rounded rectangle of `radius`, so a
// picture under it looks rounded on a plain background (the scene graph clips only rectangles,
// and the software renderer has no shader effects).
Shape {
    id: mask

    property real radius: 12
    property color color: "black"

    readonly property real r: Math.min(radius, width / 2, height / 2)

    ShapePath {
        fillColor: mask.color
        strokeWidth: -1
        fillRule: ShapePath.OddEvenFill
        PathSvg {
            path: "M0,0 H" + mask.width + " V" + mask.height + " H0 Z"
                  + " M" + mask.r + ",0 H" + (mask.width - mask.r)
                  + " A" + mask.r + "," + mask.r + " 0 0 1 " + mask.width + "," + mask.r
                  + " V" + (mask.height - mask.r)
                  + " A" + mask.r + "," + mask.r + " 0 0 1 " + (mask.width - mask.r) + "," + mask.height
                  + " H" + mask.r
                  + " A" + mask.r + "," + mask.r + " 0 0 1 0," + (mask.height - mask.r)
                  + " V" + mask.r
                  + " A" + mask.r + "," + mask.r + " 0 0 1 " + mask.r + ",0 Z"
        }
    }
}

import QtQuick
import QtQuick.Templates as T
import Quilmera

// The transient route of menus and popovers: placed beside an anchor rectangle (in the overlay's
// coordinates) by AnchoredLayout, fading in; a click outside or Escape dismisses it.
RoutePopup {
    id: route

    property rect anchorRect: Qt.rect(0, 0, 0, 0)
    property real gap: 6
    property bool alignEnd: false
    // A popover may cover its anchor rather than scroll, so that all it holds stays in reach.
    property bool mayCoverAnchor: false
    property real panelWidth: implicitWidth
    property real panelHeight: implicitHeight
    readonly property bool rtl: L10n.isRtl
    readonly property size overlaySize: parent ? Qt.size(parent.width, parent.height) : Qt.size(0, 0)
    readonly property size maxSize: AnchoredLayout.maxSize(overlaySize, anchorRect, gap, mayCoverAnchor)
    readonly property rect placement: AnchoredLayout.place(overlaySize, anchorRect, gap, alignEnd, rtl,
                                                           Qt.size(width, height))

    function openAt(rect) {
        anchorRect = rect
        open()
    }

    modal: !closing
    dim: false
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: Math.min(panelWidth, maxSize.width)
    height: Math.min(panelHeight, maxSize.height)
    x: placement.x
    y: placement.y

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 120; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 90 }
    }
}

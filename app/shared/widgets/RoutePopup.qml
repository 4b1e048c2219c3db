import QtQuick
import QtQuick.Templates as T
import Quilmera

// The base of the kit's routes (dialogs, sheets, menus, popovers): a popup over the window's
// overlay that closes with a value. `finished` fires once it has closed, with the value given to
// done(), or undefined when it was dismissed (Escape, a click outside, a close button).
// While it fades out it is `closing`: the modal routes stop taking input then, so that a click
// right after a close reaches what lies under them. It turns so one event-loop turn after the close
// starts: the press outside that closes a route is still the route's, and reaches nothing under it.
T.Popup {
    id: route

    property var result: undefined
    property bool closing: false
    property bool closeStarted: false
    readonly property FocusReturn focusReturn: FocusReturn {}
    signal finished(var value)

    function done(value) {
        result = value
        close()
    }
    function dismiss() {
        result = undefined
        close()
    }

    parent: T.Overlay.overlay
    focus: true
    padding: 0
    function takeClose() { closing = closeStarted }
    onAboutToShow: {
        closeStarted = false
        closing = false
        focusReturn.remember(parent)
    }
    onAboutToHide: {
        closeStarted = true
        focusReturn.giveBack()
        Qt.callLater(takeClose)
    }
    onClosed: {
        const value = result
        result = undefined
        focusReturn.giveBack()
        finished(value)
    }

    // Routes live in the window's overlay, outside the screens' item tree: they take the
    // interface's direction themselves.
    contentItem: FocusScope {
        readonly property T.Popup qlmRoute: route
        LayoutMirroring.enabled: L10n.isRtl
        LayoutMirroring.childrenInherit: true
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
        focus: true
    }
}

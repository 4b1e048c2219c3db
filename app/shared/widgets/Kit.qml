pragma Singleton
import QtQuick
import QtQuick.Templates as T

// Helpers for opening the kit's routes from QML.
//   menu.openAt(Kit.anchorRectOf(sortButton))        a menu below a button
//   menu.openAt(Kit.anchorAtPoint(row, mouse.x, mouse.y))   a context menu at the pointer
QtObject {
    // The rectangle that `item` occupies, in the coordinates of the window's overlay.
    function anchorRectOf(item) {
        const overlay = item.T.Overlay.overlay
        return item.mapToItem(overlay, 0, 0, item.width, item.height)
    }
    // An empty rectangle at (x, y) of `item`, in the overlay's coordinates.
    function anchorAtPoint(item, x, y) {
        const p = item.mapToItem(item.T.Overlay.overlay, x, y)
        return Qt.rect(p.x, p.y, 0, 0)
    }
    // Closes the dialog, sheet, menu or popover that holds `item`, with no value. The routes mark
    // their content item with `qlmRoute`; the walk up the item tree finds the nearest one.
    function closeEnclosingRoute(item) {
        for (let p = item; p; p = p.parent) {
            if (p.qlmRoute !== undefined) {
                p.qlmRoute.dismiss()
                return
            }
        }
    }
}

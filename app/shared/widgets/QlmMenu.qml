import QtQuick
import Quilmera

// A menu beside its anchor: a list of entries {value, label, icon, checked, destructive,
// enabled} and dividers {divider: true}. Choosing an item closes it; `finished` gives the item's
// value, or undefined when dismissed. Arrow keys and Tab move among enabled items, Enter and
// Space choose.
//   QlmMenu { id: sort; entries: [{value: "title", label: Qlm.tr("Title"), checked: true}]
//             onFinished: (value) => { if (value !== undefined) page.sortBy(value) } }
//   sort.openAt(Kit.anchorRectOf(sortButton))
AnchoredRoute {
    id: menu

    property var entries: []

    // The next enabled item from `index` in `direction`, wrapping; -1 when there is none.
    function nextItem(index, direction) {
        const n = entries.length
        for (let step = 1; step <= n; ++step) {
            const i = ((index + direction * step) % n + n) % n
            const e = entries[i]
            if (!e.divider && e.enabled !== false) return i
        }
        return -1
    }
    function focusItem(index) {
        const row = rows.itemAt(index)
        if (row) row.forceActiveFocus(Qt.TabFocusReason)
    }
    function focusedIndex() {
        for (let i = 0; i < rows.count; ++i) if (rows.itemAt(i).activeFocus) return i
        return -1
    }
    function move(direction) {
        const from = focusedIndex()
        focusItem(nextItem(from < 0 && direction < 0 ? 0 : from, direction))
    }

    gap: AnchoredLayout.menuGap(anchorRect)
    alignEnd: false
    panelWidth: Math.max(240, Math.min(320, widestEntry()))
    panelHeight: list.implicitHeight + 8
    onOpened: focusItem(nextItem(-1, 1))

    background: Item {
        SoftShadow { anchors.fill: parent; radius: 14 }
        FrostedFill {
            objectName: "menuFill"
            anchors.fill: parent
            radius: 14
            tint: Theme.dark ? "#161717" : "#f6f7f8"
            strength: 0.94
            border.width: 0.5
            border.color: Theme.hairline
        }
    }

    FontMetrics {
        id: metrics
        font.family: Theme.fontFamily
        font.pixelSize: 15 * Theme.textScale
    }
    // The width the widest entry asks for: insets, padding, icon, label and check mark.
    function widestEntry() {
        let widest = 0
        for (const e of entries) {
            if (e.divider) continue
            widest = Math.max(widest, 24 + (e.icon ? 28 : 0) + metrics.advanceWidth(e.label || "") + (e.checked ? 28 : 0))
        }
        return widest
    }

    Flickable {
        width: menu.width
        height: menu.height
        contentHeight: list.implicitHeight + 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Keys.onUpPressed: menu.move(-1)
        Keys.onDownPressed: menu.move(1)
        Keys.onTabPressed: menu.move(1)
        Keys.onBacktabPressed: menu.move(-1)
        Column {
            id: list
            y: 4
            width: parent.width
            Repeater {
                id: rows
                model: menu.entries
                delegate: MenuRow {
                    required property var modelData
                    width: list.width
                    entry: modelData
                    onChosen: menu.done(modelData.value)
                }
            }
        }
    }
}

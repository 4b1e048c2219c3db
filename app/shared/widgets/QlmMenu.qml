import QtQuick
import Quilmera

// A menu beside its anchor: a list of entries (menuEntry, made by MenuBuilder in C++, or objects
// {value, label, icon, checked, destructive, enabled}) and dividers ({divider: true}). Choosing an item closes it; `finished` gives the item's
// value, or undefined when dismissed. Arrow keys and Tab move among enabled items, Enter and
// Space choose.
//   QlmMenu { id: sort; entries: [{value: "title", label: Qlm.tr("Title"), checked: true}]
//             onFinished: (value) => { if (value !== undefined) page.sortBy(value) } }
//   sort.openAt(Kit.anchorRectOf(sortButton))
AnchoredRoute {
    id: menu

    property list<menuEntry> entries
    // The row that has the keyboard focus; -1 for none.
    property int focusedRow: -1
    onEntriesChanged: focusedRow = -1

    function focusItem(index) {
        const row = rows.itemAt(index)
        if (row) row.forceActiveFocus(Qt.TabFocusReason)
    }
    function move(direction) {
        focusItem(MenuRules.moveTarget(entries, focusedRow, direction))
    }

    gap: AnchoredLayout.menuGap(anchorRect)
    alignEnd: false
    panelWidth: MenuRules.panelWidth(entries, metrics.font)
    panelHeight: list.implicitHeight + 8
    onOpened: focusItem(MenuRules.openingItem(entries))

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
                    required property menuEntry modelData
                    required property int index
                    width: list.width
                    entry: modelData
                    onChosen: menu.done(modelData.value)
                    onActiveFocusChanged: {
                        if (activeFocus) menu.focusedRow = index
                        else if (menu.focusedRow === index) menu.focusedRow = -1
                    }
                }
            }
        }
    }
}

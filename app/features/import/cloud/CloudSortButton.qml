import QtQuick
import Quilmera

// The browser's sort button: by name or size, ascending or descending.
HeaderButton {
    id: button

    required property CloudSortController sort

    icon: "assets/icons/sort_icon.png"
    iconSize: 20
    tooltip: Qlm.tr("Sort")
    onPressed: {
        menu.entries = button.sort.menuEntries()
        menu.openAt(Kit.anchorRectOf(button))
    }

    QlmMenu {
        id: menu
        onFinished: (value) => button.sort.choose(value)
    }
}

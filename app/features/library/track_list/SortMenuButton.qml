import QtQuick
import Quilmera

// The sort button of a list kind: a menu of the kind's fields and the two directions.
HeaderButton {
    id: button

    required property TrackSortController sort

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

import QtQuick
import Quilmera

// The header's back button; its arrow points to the start edge.
HeaderButton {
    icon: "assets/icons/lists/back.svg"
    iconSize: 15
    tooltip: Qlm.tr("Back")
    LayoutMirroring.enabled: false
    transform: Scale {
        origin.x: 20
        xScale: L10n.isRtl ? -1 : 1
    }
}

import QtQuick
import Quilmera

// Every element of the kit on one page, for the gallery test and the screenshot script.
// show(name) opens one of the routes: "sheet", "alert", "menu", "popover", or shows the notice;
// each goes by that name.
Rectangle {
    id: gallery

    anchors.fill: parent
    color: Theme.background
    LayoutMirroring.enabled: L10n.isRtl
    LayoutMirroring.childrenInherit: true

    function hideAll() {
        themeSheet.close()
        alert.close()
        menu.close()
        popover.close()
    }
    function show(name) {
        if (name === "sheet") themeSheet.open()
        else if (name === "alert") alert.open()
        else if (name === "menu") menu.openAt(Kit.anchorRectOf(menuButton))
        else if (name === "popover") popover.openAt(Kit.anchorRectOf(menuButton))
        else if (name === "notice") Notices.showNotice(Qlm.tr("Theme changed"), "check")
    }

    Flow {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 20

        Column {
            width: 320
            spacing: 14
            QlmText { style: "headerTitle"; text: Qlm.tr("Theme") }
            QlmText { style: "rowTitle"; text: "Blue in Green" }
            QlmText { style: "rowSubtitle"; text: "Miles Davis · Kind of Blue" }
            QlmText { style: "meta"; text: "3:27 · 1 024" }
            PrimaryButton { width: 300; label: Qlm.tr("Done") }
            SegmentPills {
                width: 300
                selected: 1
                segments: [{value: 0, label: Qlm.tr("System")}, {value: 1, label: Qlm.tr("Light")}, {value: 2, label: Qlm.tr("Dark")}]
            }
            QlmSlider { width: 300; to: 100; value: 35; marker: 60; label: Qlm.tr("Text Size") }
            Row {
                spacing: 12
                QlmSwitch { checked: true }
                QlmSwitch { checked: false }
                IconTile { icon: "palette" }
                IconTile { icon: "delete"; destructive: true }
                QlmIcon { asset: "music-note"; size: 28; color: Theme.textPrimary }
                QlmIcon { asset: "missing-icon"; size: 20; color: Theme.textSecondary }
            }
            Rectangle { id: menuButton; width: 120; height: 34; radius: 17; color: Theme.surface
                QlmText { anchors.centerIn: parent; text: Qlm.tr("Appearance") } }
        }
        Column {
            width: 320
            spacing: 14
            Row {
                spacing: 12
                TrackArtwork { size: 56; radius: 8 }
                TrackArtwork { size: 56; radius: 8; isCurrent: true; isPlaying: false }
                ArtworkTripleTile { artworkIds: [""] }
                EqualizerBars { size: 40; playing: false; t: 0.3 }
            }
            MarqueeText { width: 200; height: 24; style: "miniTitle"; text: "So What (Live at the Plugged Nickel, Chicago, 1965)" }
            SheetCard {
                width: 300
                radius: 16
                padding: 16
                TextSizePicker { width: 268 }
            }
            SheetCancelButton { width: 300 }
        }
    }

    ThemeDialog { id: themeSheet; objectName: "sheet" }
    QlmDialog {
        id: alert
        objectName: "alert"
        QlmAlert {
            title: Qlm.tr("Theme")
            message: "Blue in Green — Miles Davis"
            actions: [{label: Qlm.tr("Cancel"), kind: "cancel"}, {label: Qlm.tr("OK"), kind: "destructive"}]
        }
    }
    QlmMenu {
        id: menu
        objectName: "menu"
        entries: [{value: 0, label: Qlm.tr("System"), icon: "palette", checked: true}, {value: 1, label: Qlm.tr("Light")},
                  {divider: true}, {value: 2, label: Qlm.tr("Dark"), enabled: false},
                  {value: 3, label: Qlm.tr("Close"), icon: "delete", destructive: true}]
    }
    QlmPopover {
        id: popover
        objectName: "popover"
        panelWidth: 300
        Column {
            width: parent.width
            padding: 16
            spacing: 10
            QlmText { text: Qlm.tr("Text Size") }
            QlmSlider { width: 268; to: 2; step: 1; value: 1 }
        }
    }
    NoticeHost { objectName: "notice" }
}

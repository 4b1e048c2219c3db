import QtQuick
import Quilmera

// The theme sheet opened from settings: appearance, text size and accent. Choosing an accent
// closes it with the notice "Theme changed"; the other choices keep it open.
//   ThemeDialog { id: themeSheet }   themeSheet.open()
QlmSheet {
    id: sheet

    maxWidth: 580

    SheetHeader {
        width: sheet.width
        title: Qlm.tr("Theme")
    }
    Column {
        x: 20
        width: sheet.width - 40
        spacing: 8
        bottomPadding: 24

        SectionHeading { text: Qlm.tr("Appearance") }
        SheetCard {
            width: parent.width
            radius: 16
            padding: 16
            AppearancePicker { width: parent.width }
        }
        Item { width: 1; height: 16 }
        SectionHeading { text: Qlm.tr("Text Size") }
        SheetCard {
            width: parent.width
            radius: 16
            padding: 16
            TextSizePicker { width: parent.width }
        }
        Item { width: 1; height: 16 }
        SectionHeading { text: Qlm.tr("Theme") }
        SheetCard {
            width: parent.width
            radius: 16
            AccentList {
                width: parent.width
                onChosen: (key) => {
                    ThemeController.setAccent(key)
                    sheet.dismiss()
                    Notices.showNotice(Qlm.tr("Theme changed"), "check")
                }
            }
        }
    }

    component SectionHeading: QlmText {
        leftPadding: 4
        style: "sectionHead"
    }
}

import QtQuick
import Quilmera

// The language picker opened from settings: "Select Language" over the 19 languages, the current
// one first. Choosing another language keeps the sheet open and re-translates the window; a tap
// on the current language closes it.
//   LanguagePickerSheet { id: picker }   picker.open()
QlmSheet {
    id: sheet

    maxWidth: 580

    SheetHeader {
        width: sheet.width
        title: Qlm.tr("Select Language")
    }
    Item {
        width: sheet.width
        height: card.height + 24
        SheetCard {
            id: card
            x: 20
            width: sheet.width - 40
            radius: 16
            LanguagePicker {
                width: parent.width
                onCloseRequested: sheet.dismiss()
            }
        }
    }
}

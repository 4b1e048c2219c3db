pragma Singleton
import QtQml
import Quilmera

// Qlm.tr("English text") and Qlm.tr("%@ selected", [count]): the translation function for QML.
// Reading L10n.code makes every binding that calls it re-evaluate when the language changes.
QtObject {
    function tr(text, args) {
        L10n.code
        return L10n.translate(text, args === undefined ? [] : args)
    }
}

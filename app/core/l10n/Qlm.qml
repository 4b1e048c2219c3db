pragma Singleton
import QtQml
import Quilmera

// Qlm.tr("English text") and Qlm.tr("%@ selected", [count]): the translation function for QML;
// Qlm.percent(fraction): a percentage in the current language.
// Reading L10n.code makes every binding that calls it re-evaluate when the language changes.
// A language switch runs it once per text of the window: a text without arguments passes no list.
QtObject {
    function tr(text, args) {
        const l10n = L10n
        l10n.code
        return args === undefined ? l10n.translate(text) : l10n.translate(text, args)
    }
    // Qlm.percent(0.42): "42%" as the current language writes it.
    function percent(fraction) {
        const l10n = L10n
        l10n.code
        return l10n.percent(fraction)
    }
}

#pragma once
// The translation function. Every text a user sees is written in English in the code and passes
// through tr when it is shown; the current language's table (see L10n) supplies the translation.
//
// Recognised forms, so that tests/core/l10n/translation_tables_test finds every source text and
// checks that each of the 19 tables translates it. Write the English text as ONE string literal:
//   C++:  qlm::tr("Theme changed")            qlm::tr("%@ selected", {count})
//         QLM_TR_NOOP("Default")              marks a text that is stored as data and passed
//                                             through tr later (accent labels, language names)
//   QML:  Qlm.tr("Cancel")                    Qlm.tr("Connected to %@", [name])
// (Inside a QObject class, a bare tr(...) is Qt's own QObject::tr: always write qlm::tr there.)
// QML's Qlm.tr re-evaluates its binding when the language changes, so screens re-translate in place.
//
// Placeholders: "%@" takes the next argument, "%N$@" argument N (from 1) so translations can reorder
// them; a placeholder without an argument stays as written. With no arguments the text is returned
// unchanged. In Arabic and Persian an argument that holds a letter is wrapped in U+2068 ... U+2069.

#include <QString>
#include <QVariantList>

#define QLM_TR_NOOP(text) QStringLiteral(text)

namespace qlm {

/// The translation of `source` in the current language with `args` filled in. Never fails: a text
/// missing from the table (or present with an empty value) is returned in English. UI thread only.
QString tr(const QString& source, const QVariantList& args = {});

/// Fills the placeholders of `text` from `args`; `isolate` wraps letter-holding values in
/// U+2068 ... U+2069. Exposed for the translation function and its tests.
QString fillPlaceholders(const QString& text, const QVariantList& args, bool isolate);

}  // namespace qlm

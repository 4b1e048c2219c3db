#pragma once
// The order and the rows of the two language lists (the settings' picker and the personalize
// page of onboarding): one language at the top, the others in the order of the language table.

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace qlm {

/// The codes of the 19 languages, `first` at the top and the others in table order; in plain
/// table order when `first` is no language's code.
QStringList languageOrder(const QString& first);

/// One row per code of `order` (codes of no language are left out), as QML draws them:
/// {code, nativeName, subtitle, current}. The subtitle is the English name translated into the
/// interface language, empty when it reads the same as the native name.
QVariantList languageRows(const QStringList& order, const QString& currentCode);

}  // namespace qlm

#pragma once
// Lower-casing for keys and search texts of long lists: names are mostly ASCII, which this maps
// directly; any other text takes QString::toLower, so the result always equals toLower's.

#include <QString>
#include <QStringView>

namespace qlm {

/// Appends the lower-cased text to `out`.
void appendLowerCased(QString& out, QStringView text);
QString lowerCased(QStringView text);

}  // namespace qlm

#pragma once
// Writing the phone edition's 32-bit float columns. The engine takes only a value of its own float
// type for them and refuses a double, so the value is narrowed here.

#include "features/backup/phone_library/ios_library_realm.h"

namespace qlm {

/// Writes `value`, narrowed to a 32-bit float, into the row's float column `column`; an infinite or
/// not-a-number value, or one too large for a float, is written as 0. Fails with RealmError:
/// "setRealmFloat needs a row that is in a Realm" when the row is not stored in an open file,
/// "'<column>' is a <type> column, not a float one" for a column of another type (the engine's
/// name of the type, such as "double" or "int"), or the engine's own error.
void setRealmFloat(const RealmRow& row, const QString& column, double value);

/// The engine's name of a column's type: "int", "double", "float", "array", ...
QString realmTypeName(const RealmColumn& column);

}  // namespace qlm

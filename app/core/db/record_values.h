#pragma once
// The value conventions of library records: new ids are UUID version 4 texts, times are whole
// Unix seconds (the current time in milliseconds divided by 1000, the remainder dropped).

#include <QString>

namespace qlm {

QString newRecordId();
qint64 unixSecondsNow();

}  // namespace qlm

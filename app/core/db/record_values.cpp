/*
 * Makes a random id and reads the system clock for new records.
 */
#include "core/db/record_values.h"

#include <QDateTime>
#include <QUuid>

namespace qlm {

QString newRecordId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

qint64 unixSecondsNow() { return QDateTime::currentMSecsSinceEpoch() / 1000; }

}  // namespace qlm

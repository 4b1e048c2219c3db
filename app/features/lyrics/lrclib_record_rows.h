#pragma once
// How the version lists show LRCLIB records: per record its title ("—" without one), artist and
// album joined by " · ", its length as "m:ss" (or "h:mm:ss") and whether that length fits the
// file's (within 3 s, only when the file's is known), and whether it carries timing. UI thread
// (the badge texts are translated).

#include <QList>
#include <QVariantList>

#include "core/lyrics/lrclib_record.h"

namespace qlm {

/// One map per record: {title, subtitle, duration, durationFits, badge}.
QVariantList lrclibRecordRows(const QList<LrclibRecord>& records, double fileDurationSec);

}  // namespace qlm

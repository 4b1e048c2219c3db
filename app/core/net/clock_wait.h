#pragma once
// Awaiting a pause on an injectable Clock, so that rules which hold an answer back can be tested
// without sleeping.

#include <qcoro/qcorotask.h>

#include "core/utils/clock.h"
#include "core/utils/task.h"

namespace qlm {

/// Completes `ms` from now on `clock` (at once for 0 or less). The clock must outlive the wait.
Task<void> waitOn(Clock& clock, qint64 ms);

}  // namespace qlm

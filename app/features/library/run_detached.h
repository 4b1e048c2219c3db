#pragma once
// Runs a task that nobody waits for (a user action, a background write). Whatever it throws
// becomes one console line, "<area>: <what failed>", instead of an unobserved failure.

#include <qcoro/qcorotask.h>

namespace qlm {

void runDetached(QCoro::Task<> task, const char* area);

}  // namespace qlm

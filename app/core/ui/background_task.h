#pragma once
// The one way to start work that nobody awaits: a user's click, a preference write, a reaction to
// an engine event. The task runs on the event loop like any other; whatever it throws is logged
// under the given category as "<area>: <operation> failed: <error>", and, for work that the user
// started, shown to the user as a notice (core/ui/failure_text.h says which words). Work whose
// owner went while it waited (OwnerGone, core/utils/guarded.h) ends quietly unless it failed.
//
//   runInBackground(store.setInt(key, value), lcPrefs, "save the crossfade");
//   runInBackground(controller.next(), lcPlayer, "skip to the next track", &notices);
//
// UI thread only. Never throws.

#include <QString>

#include "core/utils/log_categories.h"
#include "core/utils/task.h"

namespace qlm {

class UserNotices;

/// Starts `task` and returns at once. `notices` (may be null): where a failure is also shown.
void runInBackground(Task<> task, LogCategory category, QString operation, UserNotices* notices = nullptr);

/// Logs `failure` as runInBackground does and shows it through `notices` when given: for code
/// that catches a failure itself (a Q_INVOKABLE that writes, a slot).
void reportFailure(const std::exception& failure, LogCategory category, const QString& operation,
                   UserNotices* notices = nullptr);

}  // namespace qlm

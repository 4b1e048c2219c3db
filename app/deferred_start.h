#pragma once
// The work that start-up leaves for the first turn of the event loop after the root element is
// shown: restoring the playback session, then opening the files named on the command line, then
// importing stray songs (only when the restore recovery left the song folder in order). Each runs
// after the one before has finished; a failure is logged and does not keep the next from running.
//
// An action that is not there (its service is not part of the build yet) is skipped.

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include "core/utils/task.h"

namespace qlm {

struct DeferredStartActions {
  using Action = std::function<Task<>()>;
  Action restoreSession;
  Action openCommandLineFiles;
  Action importStrays;
};

/// Runs the actions in order. Never throws.
Task<> runDeferredStart(DeferredStartActions actions, bool recoveryOk);

}  // namespace qlm

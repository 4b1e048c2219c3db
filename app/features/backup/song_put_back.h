#pragma once
// Undoing the song swap of an unfinished restore: the songs it moved into the song folder are
// deleted and the songs it set aside in the "replaced" folder go back. Each deletion and rename
// is tried up to three times; whatever still fails stays where it is, so no song is ever lost.
//
// UI thread; waits between tries without blocking the event loop.

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include "core/utils/task.h"

namespace qlm {

struct PutBackTiming {
  int tries = 3;
  std::chrono::milliseconds pause{200};
};

/// Runs `operation` (true on success) up to `timing.tries` times, pausing between tries; true at
/// the first success.
Task<bool> retried(std::function<bool()> operation, PutBackTiming timing = {});

/// Deletes the `movingIn` names from `songsDir` (last first), then renames every file directly in
/// `replacedDir` back into `songsDir` unless something already has its name there. True when every
/// moved-in song is gone and every set-aside song is back. Folders are left alone.
Task<bool> putBack(QString songsDir, QString replacedDir, QStringList movingIn,
                          PutBackTiming timing = {});

}  // namespace qlm

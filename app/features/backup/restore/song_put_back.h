#pragma once
// Undoing the song swap of an unfinished restore: the songs it moved into the song folder are
// deleted and the songs it set aside in the "replaced" folder go back. Each deletion and rename
// is tried up to three times; whatever still fails stays where it is, so no song is ever lost.
//
// Blocking, with pauses between tries: runs on a worker thread, never on the UI thread.

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

namespace qlm {

struct PutBackTiming {
  int tries = 3;
  std::chrono::milliseconds pause{200};
};

/// Runs `operation` (true on success) up to `timing.tries` times, pausing between tries; true at
/// the first success.
bool retried(const std::function<bool()>& operation, PutBackTiming timing = {});

/// Writes the journal again with the moved-in names that are still in the song folder; false
/// when it could not.
using JournalRewrite = std::function<bool(const QStringList& stillMovingIn)>;

/// Deletes the `movingIn` names from `songsDir` (last first), then has the journal rewritten with
/// the names that could not be deleted (`rewrite`, may be empty; a refusal stops here with false,
/// before any song moves), then moves every file directly in `replacedDir` back into `songsDir`
/// unless something already has its name there. True when every moved-in song is gone and every
/// set-aside song is back. Folders are left alone.
bool putBack(const QString& songsDir, const QString& replacedDir, const QStringList& movingIn,
             const JournalRewrite& rewrite, PutBackTiming timing = {});

}  // namespace qlm

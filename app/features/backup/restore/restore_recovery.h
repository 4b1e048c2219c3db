#pragma once
// Recovery of a restore that a crash interrupted. A restore swaps the song folder's files for the
// backup's songs, journalling each phase in "unfinished.json" in the restore folder, and replaces
// the database in one transaction that also adds a commit marker (a LibraryEvent named by the
// journal). At the next start the marker decides: without it the swap is undone, with it the
// previous songs are discarded. Start-up runs this before anything else touches the song folder;
// the restore runs it before it begins. The file work runs on a worker of its own; the database
// is asked on the caller's (UI) thread.

#include <qcoro/qcorotask.h>
#include "core/utils/task.h"

namespace qlm {

class AppStorage;
class LibraryDatabase;

/// True when no unfinished restore remains. No journal: what an interrupted restore unpacked goes
/// with the restore folder, and the answer is true. A journal that cannot be
/// read or has another shape: false, nothing changed. Journal without its commit marker in the
/// database: the moved-in songs are deleted and the set-aside songs put back; when that does not
/// fully succeed, false (journal and folder stay for the next try). Then the restore folder is
/// deleted (errors ignored) and the answer is true. Database errors reach the caller.
Task<bool> finishUnfinishedRestore(AppStorage& storage, LibraryDatabase& database);

}  // namespace qlm

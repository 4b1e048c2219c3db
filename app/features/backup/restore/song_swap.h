#pragma once
// The song swap of one restore: the library's songs are moved aside into the restore folder's
// "replaced" folder and the backup's songs are moved into the song folder, under the journal
// "unfinished.json", which is written (atomically) before each phase:
//
//   1. {"commit": <marker id>, "movingIn": []}       then every present song goes aside
//   2. {"commit": <marker id>, "movingIn": [names]}  then every new song comes in
//
// The database replacement then adds the commit marker in its own transaction. Until it has, the
// swap can be undone; after it, `committed` drops the journal. A crash anywhere is finished at
// the next start by finishUnfinishedRestore, which reads the same journal.
//
// A value; blocking: the restore runs it on a worker thread, one file at a time, in order, only
// while imports are held and nothing holds a song open.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "features/backup/restore/song_put_back.h"

namespace qlm {

/// Told of every step the swap has just finished ("journal", "aside", "journal movingIn", "in"),
/// so that a crash test can stop the process exactly there. May be empty.
using SwapCheckpoint = std::function<void(const QString& step)>;

class SongSwap {
 public:
  SongSwap(QString songsDir, QString replacedDir, QString journalPath, QString commit,
           PutBackTiming timing = {});

  void setCheckpoint(SwapCheckpoint checkpoint) { checkpoint_ = std::move(checkpoint); }

  /// Moves the present songs aside and the `incoming` songs in, each under its base name made
  /// unique without regard to case (a path given twice is moved once). Returns each incoming
  /// path's stored path ("/songs/" + its name). A file-system failure undoes the swap first and
  /// then goes on (FileError); any other failure leaves the journal for the recovery.
  QHash<QString, QString> run(const QStringList& incoming);

  /// Deletes the songs moved in and puts the previous ones back; the journal goes only when all
  /// of that succeeded. True then.
  bool undo();

  /// The database replacement has committed: the journal goes (a missing journal is no error).
  void committed();

 private:
  void writeJournal();
  void reached(const QString& step) const;

  QString songsDir_;
  QString replacedDir_;
  QString journalPath_;
  QString commit_;
  PutBackTiming timing_;
  QStringList movingIn_;
  SwapCheckpoint checkpoint_;
};

}  // namespace qlm

/*
 * Ends a restore that stopped part-way, going by its journal and the database. Without the commit
 * marker the song swap is undone through putBack; with it the new songs stay. On false the restore
 * folder is kept, as it may hold the only copies of set-aside songs.
 */
#include "features/backup/restore_recovery.h"

#include <QDir>
#include <QFileInfo>

#include "core/db/library_database.h"
#include "core/db/library_event_queries.h"
#include "core/storage/app_storage.h"
#include "core/utils/file_error.h"
#include "core/utils/task.h"
#include "features/backup/restore_journal.h"
#include "features/backup/song_put_back.h"

namespace qlm {

Task<bool> finishUnfinishedRestore(AppStorage& storage, LibraryDatabase& database) {
  const QDir restoreDir(storage.incoming(QStringLiteral("restore")));
  const QString journalPath = restoreDir.filePath(QString::fromLatin1(RestoreJournal::kFileName));
  // A restore folder without a journal holds no library state; the next restore clears it.
  if (!QFileInfo::exists(journalPath)) co_return true;

  const std::optional<RestoreJournal> journal = RestoreJournal::read(journalPath);
  if (!journal) co_return false;

  if (!library_event_queries::exists(database.connection(), journal->commit)) {
    const QString replaced = restoreDir.filePath(QString::fromLatin1(RestoreJournal::kReplacedFolder));
    // putBack calls this between deleting and moving back. If only b.flac of a.mp3 and b.flac
    // resists deletion, the journal then names b.flac alone, and a later run cannot delete the
    // previous a.mp3.
    JournalRewrite rewrite = [&journalPath, commit = journal->commit](const QStringList& stillThere) {
      try {
        RestoreJournal{commit, stillThere}.write(journalPath);
        return true;
      } catch (const FileError&) {
        return false;
      }
    };
    const bool complete =
        co_await putBack(storage.songsDir(), replaced, journal->movingIn, std::move(rewrite));
    if (!complete) co_return false;
  }
  QDir(restoreDir).removeRecursively();
  co_return true;
}

}  // namespace qlm

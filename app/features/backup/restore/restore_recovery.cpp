#include "features/backup/restore/restore_recovery.h"

#include <QDir>
#include <QFileInfo>

#include "core/db/library_database.h"
#include "core/db/library_event_queries.h"
#include "core/storage/app_storage.h"
#include "core/utils/file_error.h"
#include "core/utils/task.h"
#include "features/backup/restore/restore_journal.h"
#include "features/backup/restore/song_put_back.h"

namespace qlm {

namespace {

struct JournalLook {
  bool present = false;
  std::optional<RestoreJournal> journal;  ///< none for a journal that cannot be read
};

// What the journal asks of the song folder, on a worker: the moved-in songs deleted and the
// set-aside ones put back when the replacement never committed, then the restore folder gone.
bool finishOnDisk(const QString& restoreFolder, const QString& songsDir, const JournalLook& look,
                  bool committed) {
  const QDir restoreDir(restoreFolder);
  if (look.present && !committed) {
    const RestoreJournal& journal = *look.journal;
    const QString journalPath = restoreDir.filePath(QString::fromLatin1(RestoreJournal::kFileName));
    const JournalRewrite rewrite = [&journalPath, &journal](const QStringList& stillThere) {
      try {
        RestoreJournal{journal.commit, stillThere}.write(journalPath);
        return true;
      } catch (const FileError&) {
        return false;
      }
    };
    const QString replaced = restoreDir.filePath(QString::fromLatin1(RestoreJournal::kReplacedFolder));
    if (!putBack(songsDir, replaced, journal.movingIn, rewrite)) return false;
  }
  QDir(restoreFolder).removeRecursively();
  return true;
}

}  // namespace

Task<bool> finishUnfinishedRestore(AppStorage& storage, LibraryDatabase& database) {
  const QString restoreFolder = storage.incoming(QStringLiteral("restore"));
  const QString journalPath = QDir(restoreFolder).filePath(QString::fromLatin1(RestoreJournal::kFileName));
  Task<JournalLook> looking = storage.onChain([journalPath] {
    if (!QFileInfo::exists(journalPath)) return JournalLook{};
    return JournalLook{true, RestoreJournal::read(journalPath)};
  });
  const JournalLook look = co_await looking;
  if (look.present && !look.journal) co_return false;
  // Without a journal, what an interrupted restore unpacked holds no library state, and goes.
  const bool committed =
      look.present && library_event_queries::exists(database.connection(), look.journal->commit);
  Task<bool> finishing = storage.onChain([restoreFolder, songsDir = storage.songsDir(), look, committed] {
    return finishOnDisk(restoreFolder, songsDir, look, committed);
  });
  co_return co_await finishing;
}

}  // namespace qlm

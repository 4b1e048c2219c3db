/*
 * Creates backups and owns the threads that both directions use. A backup passes through two
 * stages: the library is gathered into a plan on the file worker, then a job on the archive
 * workers writes that plan to the destination. Worker code opens its own database connection from
 * the path instead of sharing the UI thread's.
 */
#include "features/backup/backup_service.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include "core/db/library_database.h"
#include "core/db/sqlite_connection.h"
#include "core/storage/app_storage.h"
#include "core/utils/atomic_file.h"
#include "core/utils/file_error.h"
#include "core/utils/worker_task.h"
#include "features/backup/backup_error.h"
#include "features/backup/backup_gathering.h"
#include "features/backup/backup_job.h"
#include "features/backup/phone_library/ios_library_writer.h"
#include "features/backup/zip/backup_archive.h"
#include "features/library/artwork_store.h"

namespace qlm {
namespace {

// Both backup and restore work below the storage's incoming area, each in a folder of its own
// name.
const QString kWorkFolder = QStringLiteral("backup");
const QString kTemplateName = QStringLiteral("template.realm");

void clearFolder(const QString& folder) { QDir(folder).removeRecursively(); }

}  // namespace

BackupService::BackupService(LibraryDatabase& database, ArtworkStore& artwork, BackupLyrics lyrics,
                             AppStorage& storage, TagReader readTags, TemplateLoader loadTemplate,
                             const Clock& clock)
    : database_(database),
      artwork_(artwork),
      lyrics_(std::move(lyrics)),
      storage_(storage),
      readTags_(std::move(readTags)),
      loadTemplate_(std::move(loadTemplate)),
      clock_(clock) {
  // With one thread each, a pool runs its tasks one after another, so two file steps never
  // overlap.
  replacer_.setMaxThreadCount(1);
  files_.setMaxThreadCount(1);
}

// Waits for queued tasks while the members still exist. After that, members go in reverse order of
// declaration, so workers_ is destroyed before the pools.
BackupService::~BackupService() {
  replacer_.waitForDone();
  files_.waitForDone();
}

QByteArray BackupService::templateFromAssets() {
  QFile file(QString::fromLatin1(kIosLibraryTemplateAsset));
  if (!file.open(QIODevice::ReadOnly))
    throw BackupException(BackupError::failed, QStringLiteral("the phone library template is missing"));
  return file.readAll();
}

// Only the archive workers are asked to stop; tasks in the two pools run to their end.
Task<void> BackupService::stop() {
  Task<void> stopping = workers_.stop();
  co_await stopping;
}

// The song folder's files are tested on the service's file worker, through a connection of its own.
Task<int> BackupService::backupTrackCount() {
  // The path is read here, before the worker starts. The storage is captured by reference and must
  // outlive the task.
  Task<int> counting = runOnWorker(files_, [path = database_.connection().path(), &storage = storage_] {
    DbConnection db(path);
    return countBackupTracks(db, storage);
  });
  co_return co_await counting;
}

bool BackupService::hasLibrary() {
  // EXISTS ends at the first row found, so the cost does not grow with the library. A library with
  // one playlist and no tracks still counts.
  Cursor cursor =
      database_.connection().query("SELECT EXISTS (SELECT 1 FROM Track) OR EXISTS (SELECT 1 FROM Playlist)");
  return cursor.next() && cursor.boolean(0);
}

Task<qint64> BackupService::createBackup(QString destination, ProgressFn progress) {
  Task<BackupPlan> gathering =
      runOnWorker(files_, [path = database_.connection().path(), &storage = storage_, &artwork = artwork_,
                           lyrics = lyrics_, checkpoint = checkpoint_] {
        DbConnection db(path);
        BackupPlan gathered = gatherBackup(db, storage, artwork, lyrics);
        if (checkpoint) checkpoint(QStringLiteral("backup gathered"));
        return gathered;
      });
  BackupPlan plan = co_await gathering;
  // Taken now because the plan is moved into the job below.
  const qint64 tracks = plan.contents.tracks.size();
  const QString work = storage_.incoming(kWorkFolder);
  // Loaded before the job starts, so a missing template ends the backup before the destination is
  // touched.
  const QByteArray templateBytes = loadTemplate_();
  // The work folder is made, filled and removed on the job's worker, also when the job fails. The
  // plan, the whole library's lists, is the job's alone and freed there when it ends.
  BackupJob<bool> job = [destination, plan = std::move(plan), templateBytes,
                         work](const ProgressFn& report) mutable {
    // Empties the plan on every way out, including exceptions; otherwise the lists would live as
    // long as the job object.
    const auto release = qScopeGuard([&plan] { plan = {}; });
    try {
      clearFolder(work);  // a leftover of an interrupted backup
      const QString templatePath = QDir(work).filePath(kTemplateName);
      // Must follow the clearing, which would delete the template with the folder.
      writeFileAtomically(templatePath, templateBytes);
      writeBackup(destination, plan.contents, plan.files, report, plan.bytes, templatePath, work,
                  &writeIosLibrary);
    } catch (const FileError& e) {
      clearFolder(work);
      throw BackupException::fromFileError(e);
    } catch (...) {
      // Everything but a file error passes unchanged, including the "stopped" exception that ends
      // the job at exit.
      clearFolder(work);
      throw;
    }
    clearFolder(work);
    return true;
  };
  // The bool carries no information: a failure arrives as an exception from the co_await, so the
  // track count is returned only for a finished backup.
  Task<bool> writing = runWithProgress<bool>(std::move(job), std::move(progress), &workers_);
  co_await writing;
  co_return tracks;
}

}  // namespace qlm

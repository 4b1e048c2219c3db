#include "features/backup/backup_service.h"

#include <QDir>
#include <QFile>
#include <exception>

#include "core/db/library_database.h"
#include "core/db/sqlite_connection.h"
#include "core/storage/app_storage.h"
#include "core/utils/atomic_file.h"
#include "core/utils/file_error.h"
#include "features/backup/backup_archive.h"
#include "features/backup/backup_error.h"
#include "features/backup/backup_gathering.h"
#include "features/backup/backup_job.h"
#include "features/backup/ios_library_writer.h"
#include "features/library/artwork_store.h"

namespace qlm {
namespace {

const QString kWorkFolder = QStringLiteral("backup");
const QString kTemplateName = QStringLiteral("template.realm");

void clearFolder(const QString& folder) { QDir(folder).removeRecursively(); }

}  // namespace

BackupService::BackupService(LibraryDatabase& database, ArtworkStore& artwork, BackupLyrics lyrics,
                             AppStorage& storage, TagReader readTags, TemplateLoader loadTemplate)
    : database_(database),
      artwork_(artwork),
      lyrics_(std::move(lyrics)),
      storage_(storage),
      readTags_(std::move(readTags)),
      loadTemplate_(std::move(loadTemplate)) {
  replacer_.setMaxThreadCount(1);
}

BackupService::~BackupService() { replacer_.waitForDone(); }

QByteArray BackupService::templateFromAssets() {
  QFile file(QString::fromLatin1(kIosLibraryTemplateAsset));
  if (!file.open(QIODevice::ReadOnly))
    throw BackupException(BackupError::failed, QStringLiteral("the phone library template is missing"));
  return file.readAll();
}

int BackupService::backupTrackCount() { return countBackupTracks(database_.connection(), storage_); }

bool BackupService::hasLibrary() {
  Cursor cursor =
      database_.connection().query("SELECT EXISTS (SELECT 1 FROM Track) OR EXISTS (SELECT 1 FROM Playlist)");
  return cursor.next() && cursor.boolean(0);
}

Task<qint64> BackupService::createBackup(QString destination, ProgressFn progress) {
  const BackupPlan plan = gatherBackup(database_.connection(), storage_, artwork_, lyrics_);
  const QString work = storage_.incoming(kWorkFolder);
  std::exception_ptr failure;
  try {
    try {
      clearFolder(work);  // a leftover of an interrupted backup
      const QString templatePath = QDir(work).filePath(kTemplateName);
      writeFileAtomically(templatePath, loadTemplate_());
      BackupJob<bool> job = [destination, plan, templatePath, work](const ProgressFn& report) {
        writeBackup(destination, plan.contents, plan.files, report, plan.bytes, templatePath, work,
                    &writeIosLibrary);
        return true;
      };
      Task<bool> writing = runWithProgress<bool>(std::move(job), progress);
      co_await writing;
    } catch (const FileError& e) {
      throw BackupException::fromFileError(e);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  clearFolder(work);
  if (failure) std::rethrow_exception(failure);
  co_return plan.contents.tracks.size();
}

}  // namespace qlm

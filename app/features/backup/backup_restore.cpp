// BackupService::restore: unpack, read the list, then apply it (restore_apply.cpp).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <exception>

#include "core/storage/app_storage.h"
#include "core/utils/file_error.h"
#include "core/utils/worker_task.h"
#include "features/backup/backup_error.h"
#include "features/backup/backup_job.h"
#include "features/backup/backup_service.h"
#include "features/backup/phone_library/ios_library_reader.h"
#include "features/backup/restore/restore_journal.h"
#include "features/backup/restore/restore_recovery.h"
#include "features/backup/zip/backup_archive.h"

namespace qlm {
namespace {

void makeFolder(const QString& path) {
  // mkpath also succeeds for a folder that is already there. It returns only a bool, so errno
  // supplies the cause, and EACCES stands in when errno is 0.
  if (!QDir().mkpath(path)) FileError::raise(QStringLiteral("create folder"), path, errno ? errno : EACCES);
}

// The restore folder and all in it, unless a journal there holds songs that the recovery still
// has to put back. Blocking: on a worker.
void clearRestoreFolder(const QString& folder) {
  // The journal's presence alone decides; its content is not read here.
  if (!QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(RestoreJournal::kFileName))))
    QDir(folder).removeRecursively();
}

// A file that cannot be opened is a FileError, while one that opens but is not JSON is reported as
// notABackup.
BackupContents readDesktopList(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) FileError::raise(QStringLiteral("open"), path, EIO);
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError)
    throw BackupException(BackupError::notABackup, error.errorString());
  // A list whose root is an array is passed on as one, so that BackupContents::fromJson is the
  // single place that judges the shape.
  return BackupContents::fromJson(document.isObject() ? QJsonValue(document.object())
                                                      : QJsonValue(document.array()));
}

// The flag found during unpacking picks the format: "library.json" is read when the archive had
// one, otherwise the phone edition's library file.
BackupContents readList(bool hasLibraryJson, const QString& restFolder) {
  const QDir rest(restFolder);
  if (hasLibraryJson) return readDesktopList(rest.filePath(QStringLiteral("library.json")));
  return readIosLibrary(rest.filePath(QStringLiteral("default.realm")));
}

}  // namespace

Task<RestoreSummary> BackupService::restore(QString backupPath, ProgressFn progress) {
  // Recovery comes first because the new restore uses the same folder. Going on while songs of an
  // earlier restore are still aside could mix the two, so the job ends here instead.
  Task<bool> recovering = finishUnfinishedRestore(storage_, database_);
  const bool recovered = co_await recovering;
  if (!recovered)
    throw BackupException(BackupError::failed, QStringLiteral("songs of an earlier restore are still aside"));

  const QString folder = storage_.incoming(QStringLiteral("restore"));
  const QString songs = QDir(folder).filePath(QStringLiteral("songs"));
  const QString rest = QDir(folder).filePath(QStringLiteral("rest"));
  const auto report = [progress](double value) {
    if (progress) progress(value);
  };
  RestoreSummary summary;
  // A coroutine cannot co_await inside a catch handler. The failure is therefore kept here until
  // the folder has been cleared, and rethrown after that.
  std::exception_ptr failure;
  try {
    try {
      // The job runs on another thread, so it takes copies of the paths and of the checkpoint.
      BackupJob<ExtractedBackup> unpack = [backupPath, folder, songs, rest,
                                           checkpoint = checkpoint_](const ProgressFn& p) {
        try {
          // Files left by an interrupted run would otherwise be mixed with the newly unpacked
          // ones.
          clearRestoreFolder(folder);
          if (checkpoint) checkpoint(QStringLiteral("restore folder emptied"));
          makeFolder(songs);
          makeFolder(rest);
        } catch (const FileError& e) {
          throw BackupException::fromFileError(e);
        }
        // Kept apart from the folder steps above, so that only errors raised while unpacking get
        // the reason "unreadable".
        try {
          return extractBackup(backupPath, p, songs, rest);
        } catch (const FileError& e) {  // only the archive itself is opened unchanged
          const BackupException plain = BackupException::fromFileError(e);
          // Error and message stay as fromFileError chose them; only the reason is added.
          throw BackupException(plain.error(), plain.message(), BackupReason::unreadable);
        }
      };
      // Unpacking fills the first 95 percent of the progress and applying the rest: unpacking half
      // done reports 0.475, applying half done 0.975.
      Task<ExtractedBackup> unpacking = runWithProgress<ExtractedBackup>(
          std::move(unpack), [report](double p) { report(p * 0.95); }, &workers_);
      ExtractedBackup extracted = co_await unpacking;
      Task<BackupContents> reading = runOnWorker(files_, [hasLibraryJson = extracted.hasLibraryJson, rest] {
        return readList(hasLibraryJson, rest);
      });
      BackupContents contents = co_await reading;
      // The contents and the song map are moved into apply, so neither may be used after this
      // line.
      Task<RestoreSummary> applying = apply(std::move(contents), std::move(extracted.songFiles), rest, folder,
                                            [report](double p) { report(0.95 + 0.05 * p); });
      summary = co_await applying;
      report(1.0);
    } catch (const FileError& e) {
      // Only file errors are converted. Others, such as those of the database replacement, reach
      // the caller unchanged.
      throw BackupException::fromFileError(e);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Runs after success and failure alike. When a journal is still in the folder,
  // clearRestoreFolder leaves everything in place for the next restore's recovery.
  Task<void> clearing = runOnWorker(files_, [folder, checkpoint = checkpoint_] {
    clearRestoreFolder(folder);
    if (checkpoint) checkpoint(QStringLiteral("restore folder removed"));
  });
  co_await clearing;
  if (failure) std::rethrow_exception(failure);
  co_return summary;
}

}  // namespace qlm

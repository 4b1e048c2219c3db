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
#include "features/backup/backup_archive.h"
#include "features/backup/backup_error.h"
#include "features/backup/backup_job.h"
#include "features/backup/backup_service.h"
#include "features/backup/ios_library_reader.h"
#include "features/backup/restore_journal.h"
#include "features/backup/restore_recovery.h"

namespace qlm {
namespace {

void makeFolder(const QString& path) {
  if (!QDir().mkpath(path)) FileError::raise(QStringLiteral("create folder"), path, errno ? errno : EACCES);
}

BackupContents readDesktopList(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) FileError::raise(QStringLiteral("open"), path, EIO);
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError)
    throw BackupException(BackupError::notABackup, error.errorString());
  return BackupContents::fromJson(document.isObject() ? QJsonValue(document.object())
                                                      : QJsonValue(document.array()));
}

BackupContents readList(const ExtractedBackup& extracted, const QString& restFolder) {
  const QDir rest(restFolder);
  if (extracted.hasLibraryJson) return readDesktopList(rest.filePath(QStringLiteral("library.json")));
  return readIosLibrary(rest.filePath(QStringLiteral("default.realm")));
}

}  // namespace

Task<RestoreSummary> BackupService::restore(QString backupPath, ProgressFn progress) {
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
  std::exception_ptr failure;
  try {
    try {
      QDir(folder).removeRecursively();
      makeFolder(songs);
      makeFolder(rest);
      BackupJob<ExtractedBackup> unpack = [backupPath, songs, rest](const ProgressFn& p) {
        return extractBackup(backupPath, p, songs, rest);
      };
      Task<ExtractedBackup> unpacking =
          runWithProgress<ExtractedBackup>(std::move(unpack), [report](double p) { report(p * 0.95); });
      const ExtractedBackup extracted = co_await unpacking;
      BackupContents contents = readList(extracted, rest);
      Task<RestoreSummary> applying = apply(std::move(contents), extracted.songFiles, rest, folder,
                                            [report](double p) { report(0.95 + 0.05 * p); });
      summary = co_await applying;
      report(1.0);
    } catch (const FileError& e) {
      throw BackupException::fromFileError(e);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // A journal left behind holds songs that the recovery still has to put back.
  if (!QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(RestoreJournal::kFileName))))
    QDir(folder).removeRecursively();
  if (failure) std::rethrow_exception(failure);
  co_return summary;
}

}  // namespace qlm

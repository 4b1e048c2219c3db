#include "features/backup/backup_error.h"

#include "core/utils/file_error.h"

namespace qlm {

QString backupErrorName(BackupError error) {
  switch (error) {
    case BackupError::notABackup:
      return QStringLiteral("notABackup");
    case BackupError::noSpace:
      return QStringLiteral("noSpace");
    case BackupError::importRunning:
      return QStringLiteral("importRunning");
    case BackupError::failed:
      break;
  }
  return QStringLiteral("failed");
}

QString backupErrorText(BackupError error) { return QStringLiteral("BackupError.") + backupErrorName(error); }

BackupError backupErrorAt(int index) {
  if (index < int(BackupError::notABackup) || index > int(BackupError::failed)) return BackupError::failed;
  return BackupError(index);
}

BackupException::BackupException(BackupError error, QString message)
    : error_(error), message_(std::move(message)), text_(toString().toStdString()) {}

BackupException BackupException::fromFileError(const FileError& error) {
  return BackupException(error.isDiskFull() ? BackupError::noSpace : BackupError::failed,
                         QString::fromStdString(error.what()));
}

QString BackupException::toString() const {
  return QStringLiteral("BackupException(") + backupErrorName(error_) + QStringLiteral(": ") + message_ +
         QLatin1Char(')');
}

}  // namespace qlm

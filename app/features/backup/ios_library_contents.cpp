/*
 * Gives each backup error its fixed text name and builds the exception that carries error and
 * message both as fields and inside what().
 */
#include "features/backup/ios_library_contents.h"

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
      // Shares the return after the switch, so a value outside the enum is named "failed" too.
      break;
  }
  return QStringLiteral("failed");
}

BackupException::BackupException(BackupError error, const QString& message)
    : std::runtime_error(
          QStringLiteral("BackupException(%1: %2)").arg(backupErrorName(error), message).toStdString()),
      error_(error),
      message_(message) {}

}  // namespace qlm

/*
 * Translates backup failures between their forms: enum values to names, positions back to enum
 * values, and file errors to a BackupException. A position out of range falls back to failed or
 * none instead of becoming an invalid enum value.
 */
#include "features/backup/backup_error.h"

#include <cerrno>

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
      // Shares the return below, which also serves a value outside the enum.
      break;
  }
  return QStringLiteral("failed");
}

QString backupErrorText(BackupError error) { return QStringLiteral("BackupError.") + backupErrorName(error); }

BackupError backupErrorAt(int index) {
  // The first and last members are the bounds, so a kind added at the end needs the upper one
  // moved. Index 2 gives importRunning; 4 and -1 give failed.
  if (index < int(BackupError::notABackup) || index > int(BackupError::failed)) return BackupError::failed;
  return BackupError(index);
}

QString backupReasonName(BackupReason reason) {
  switch (reason) {
    case BackupReason::folderMissing:
      return QStringLiteral("folderMissing");
    case BackupReason::folderNotWritable:
      return QStringLiteral("folderNotWritable");
    case BackupReason::wrongPassword:
      return QStringLiteral("wrongPassword");
    case BackupReason::damaged:
      return QStringLiteral("damaged");
    case BackupReason::unreadable:
      return QStringLiteral("unreadable");
    case BackupReason::tooManyEntries:
      return QStringLiteral("tooManyEntries");
    case BackupReason::none:
      break;
  }
  return {};
}

BackupReason backupReasonAt(int index) {
  if (index < int(BackupReason::none) || index > int(BackupReason::tooManyEntries)) return BackupReason::none;
  return BackupReason(index);
}

// text_ is made by toString, which reads error_ and message_. That works because members are
// initialised in declaration order and text_ is declared last; what() can then return a pointer
// that lives as long as the exception.
BackupException::BackupException(BackupError error, QString message, BackupReason reason)
    : error_(error), message_(std::move(message)), reason_(reason), text_(toString().toStdString()) {}

BackupException BackupException::fromFileError(const FileError& error) {
  return BackupException(error.isDiskFull() ? BackupError::noSpace : BackupError::failed,
                         QString::fromStdString(error.what()));
}

BackupException BackupException::fromDestinationError(const FileError& error) {
  // The kind and the message come from the general mapping, and the switch adds only a reason.
  // With EROFS the reason is folderNotWritable; a code not listed keeps none.
  BackupException plain = fromFileError(error);
  switch (error.code()) {
    case ENOENT:
    case ENOTDIR:
      return BackupException(plain.error(), plain.message(), BackupReason::folderMissing);
    case EACCES:
    case EPERM:
    case EROFS:
      return BackupException(plain.error(), plain.message(), BackupReason::folderNotWritable);
    default:
      return plain;
  }
}

QString BackupException::toString() const {
  return QStringLiteral("BackupException(") + backupErrorName(error_) + QStringLiteral(": ") + message_ +
         QLatin1Char(')');
}

}  // namespace qlm

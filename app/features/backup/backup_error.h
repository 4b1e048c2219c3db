#pragma once
// The error of the whole backup subsystem. Workers throw it; the job runner carries its kind
// across threads by position; the dialogs word their messages from the kind alone, so the message
// is a technical detail for the console.

#include <QString>
#include <exception>
#include <string>

namespace qlm {

class FileError;

/// The kinds of backup failure. Their order is their position when they cross threads.
enum class BackupError { notABackup = 0, noSpace = 1, importRunning = 2, failed = 3 };

/// Why a job failed, where the user can do something about it; the kind alone says the rest.
/// Their order is their position when they cross threads.
enum class BackupReason {
  none = 0,
  folderMissing = 1,      ///< the folder to save in does not exist
  folderNotWritable = 2,  ///< the folder to save in refuses the file
  wrongPassword = 3,      ///< the archive is locked with another password
  damaged = 4,            ///< the archive is cut off or its data does not check out
  unreadable = 5,         ///< the file to restore cannot be opened
  tooManyEntries = 6,     ///< the archive holds more files than a restore takes
};

/// The member's name: "notABackup", "noSpace", "importRunning" or "failed".
QString backupErrorName(BackupError error);
/// "BackupError." and the member's name.
QString backupErrorText(BackupError error);
/// The kind at `index` in the declared order; failed for an index outside it.
BackupError backupErrorAt(int index);
/// The member's name ("folderMissing", "wrongPassword" and so on); "" for none.
QString backupReasonName(BackupReason reason);
/// The reason at `index` in the declared order; none for an index outside it.
BackupReason backupReasonAt(int index);

class BackupException : public std::exception {
 public:
  BackupException(BackupError error, QString message, BackupReason reason = BackupReason::none);

  /// A file-system failure inside a backup job: noSpace when the disk or the quota is full,
  /// failed otherwise; the message is the error's full text.
  static BackupException fromFileError(const FileError& error);
  /// The same for the backup file being created or renamed into place: a missing folder and a
  /// folder that refuses the file are named as such.
  static BackupException fromDestinationError(const FileError& error);

  BackupError error() const { return error_; }
  BackupReason reason() const { return reason_; }
  const QString& message() const { return message_; }
  /// "BackupException(" + the kind's name + ": " + message + ")".
  QString toString() const;
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  BackupError error_;
  QString message_;
  BackupReason reason_;
  std::string text_;
};

}  // namespace qlm

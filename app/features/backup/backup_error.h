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

/// The member's name: "notABackup", "noSpace", "importRunning" or "failed".
QString backupErrorName(BackupError error);
/// "BackupError." and the member's name.
QString backupErrorText(BackupError error);
/// The kind at `index` in the declared order; failed for an index outside it.
BackupError backupErrorAt(int index);

class BackupException : public std::exception {
 public:
  BackupException(BackupError error, QString message);

  /// A file-system failure inside a backup job: noSpace when the disk or the quota is full,
  /// failed otherwise; the message is the error's full text.
  static BackupException fromFileError(const FileError& error);

  BackupError error() const { return error_; }
  const QString& message() const { return message_; }
  /// "BackupException(" + the kind's name + ": " + message + ")".
  QString toString() const;
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  BackupError error_;
  QString message_;
  std::string text_;
};

}  // namespace qlm

#pragma once
// Typed failures of file-system work. Lower layers (atomic writes, the song storage's copies) throw
// FileError carrying the operating system's error number; a full disk or an exhausted quota
// (ENOSPC, EDQUOT) is thrown as DiskFull, so importing callers can tell it from other failures.

#include <QString>
#include <stdexcept>

namespace qlm {

class FileError : public std::runtime_error {
 public:
  /// `operation` is a short verb ("write", "rename"); `code` is an errno value, 0 when unknown.
  FileError(const QString& operation, const QString& path, int code);

  const QString& operation() const { return operation_; }
  const QString& path() const { return path_; }
  int code() const { return code_; }
  bool isDiskFull() const { return isDiskFullCode(code_); }

  /// True for the codes that mean "no space left": ENOSPC and EDQUOT.
  static bool isDiskFullCode(int code);

  /// Throws DiskFull when `code` means a full disk, FileError otherwise.
  [[noreturn]] static void raise(const QString& operation, const QString& path, int code);

 private:
  QString operation_;
  QString path_;
  int code_;
};

/// The disk or the user's quota is full.
class DiskFull : public FileError {
 public:
  using FileError::FileError;
};

}  // namespace qlm

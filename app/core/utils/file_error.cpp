/*
 * Gives file failures one exception type carrying the operation, path and errno value, with a
 * message built from all three. Throwing through raise selects DiskFull where the code calls for
 * it.
 */
#include "core/utils/file_error.h"

#include <cerrno>
#include <cstring>

namespace qlm {

namespace {

std::string describe(const QString& operation, const QString& path, int code) {
  QString text = operation + QStringLiteral(" ") + path;
  // Code 0 means no system error is known, so the text ends after the path.
  if (code != 0) text += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code));
  return text.toStdString();
}

}  // namespace

FileError::FileError(const QString& operation, const QString& path, int code)
    : std::runtime_error(describe(operation, path, code)), operation_(operation), path_(path), code_(code) {}

// An exhausted quota (EDQUOT) counts as a full disk too.
bool FileError::isDiskFullCode(int code) { return code == ENOSPC || code == EDQUOT; }

void FileError::raise(const QString& operation, const QString& path, int code) {
  if (isDiskFullCode(code)) throw DiskFull(operation, path, code);
  throw FileError(operation, path, code);
}

}  // namespace qlm

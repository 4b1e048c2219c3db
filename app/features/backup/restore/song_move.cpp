#include "features/backup/restore/song_move.h"

#include <QFile>
#include <cerrno>

#include "core/storage/song_files.h"
#include "core/utils/file_error.h"
#include "core/utils/posix_io.h"

namespace qlm {

void moveSong(const QString& from, const QString& to) {
  const int code = song_files::renameNoReplace(from, to);
  if (code == 0) return;
  if (code != EXDEV) FileError::raise(QStringLiteral("move"), from, code);
  PosixFd copy = song_files::copyIntoNewFile(from, to);  // removes its partial copy on failure
  try {
    posix::syncAndClose(copy, to);
  } catch (...) {
    posix::removeQuietly(to);
    throw;
  }
  if (!QFile::remove(from)) {
    // Both copies are whole; keeping the original would leave a duplicate the recovery cannot
    // tell apart, so the move is reported as failed with the copy taken back.
    const int removeError = errno;
    posix::removeQuietly(to);
    FileError::raise(QStringLiteral("delete"), from, removeError ? removeError : EACCES);
  }
}

}  // namespace qlm

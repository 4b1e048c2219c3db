/*
 * Reads, replaces and deletes whole files. Both replacing functions write a temporary file beside
 * the target, flush it to disk and only then rename it, so the target path shows the old content
 * or the new, not a part. The folders are synced last, because a rename is a change to the folder.
 */
#include "core/lyrics/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>

#include "core/utils/atomic_file.h"
#include "core/utils/file_error.h"
#include "core/utils/posix_io.h"

namespace qlm::record_file {

std::optional<QByteArray> readWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  // A read error can leave part of the file in `bytes`, which must not pass for the whole.
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

bool exists(const QString& path) {
  struct stat info {};
  // lstat does not follow links, so a dangling symbolic link counts as existing too.
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

namespace {

QString tempOf(const QString& path) { return path + QStringLiteral(".tmp"); }

// Writes `bytes` to `temp` (created or emptied), flushed to disk when `flush`. Throws FileError.
void writeTemp(const QString& temp, const QByteArray& bytes, bool flush) {
  // O_NOFOLLOW makes the open fail on a symbolic link at the temporary name instead of writing
  // through it to another file.
  PosixFd fd(::open(QFile::encodeName(temp).constData(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd.valid()) FileError::raise(QStringLiteral("create"), temp, errno);
  posix::writeAll(fd, bytes.constData(), bytes.size(), temp);
  if (flush) return posix::syncAndClose(fd, temp);
  if (const int code = fd.close()) FileError::raise(QStringLiteral("close"), temp, code);
}

}  // namespace

void replace(const QString& path, const QByteArray& bytes) {
  const QString temp = tempOf(path);
  try {
    writeTemp(temp, bytes, true);
    posix::renameFile(temp, path);
  } catch (...) {
    posix::removeQuietly(temp);
    throw;
  }
  syncFolder(QFileInfo(path).absolutePath());
}

void replaceAll(const QList<RecordWrite>& records) {
  if (records.isEmpty()) return;
  QStringList temps;
  qsizetype renamed = 0;
  QStringList folders;
  try {
    for (const RecordWrite& record : records) {
      // Noted before the file is made, so a write that fails halfway is cleaned up too.
      temps.append(tempOf(record.path));
      writeTemp(temps.last(), record.bytes, false);
    }
    posix::flushAll(temps);
    // With three records and a failure in the second rename, `renamed` stays 1 and the handler
    // removes the last two temporaries.
    for (; renamed < records.size(); ++renamed) {
      posix::renameFile(temps[renamed], records[renamed].path);
      const QString folder = QFileInfo(records[renamed].path).absolutePath();
      if (!folders.contains(folder)) folders.append(folder);
    }
  } catch (...) {
    for (qsizetype i = renamed; i < temps.size(); ++i) posix::removeQuietly(temps[i]);
    throw;
  }
  for (const QString& folder : folders) syncFolder(folder);
}

void removeIfPresent(const QString& path) {
  if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
    FileError::raise(QStringLiteral("delete"), path, errno);
}

}  // namespace qlm::record_file

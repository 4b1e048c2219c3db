/*
 * Replaces files by writing a hidden temporary file beside the target and renaming it into place,
 * and clears away temporary files that an earlier run left behind. The two halves share the name
 * format: the cleanup recognises a leftover only by the stamp that the writer's name carries.
 */
#include "core/utils/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <optional>

#include "core/utils/file_error.h"
#include "core/utils/file_names.h"
#include "core/utils/make_folder.h"
#include "core/utils/posix_io.h"

namespace qlm {

namespace {

// The stamp of one of our temporary names, ".<target>.<micros>_<n>.tmp"; none for any other name.
std::optional<qint64> stampOfTempName(const QString& name) {
  // ".prefs.json.1700000000000000_3.tmp" gives 1700000000000000. Nineteen digits can still exceed
  // qint64, in which case toLongLong clears ok and the name counts as foreign.
  static const QRegularExpression pattern(QStringLiteral("^\\..+\\.(\\d{1,19})_\\d+\\.tmp$"));
  const QRegularExpressionMatch match = pattern.match(name);
  if (!match.hasMatch()) return std::nullopt;
  bool ok = false;
  const qint64 stamp = match.captured(1).toLongLong(&ok);
  return ok ? std::optional<qint64>(stamp) : std::nullopt;
}

}  // namespace

int removeInterruptedWrites(const QString& folder, qint64 startedAtMicros) {
  int removed = 0;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QString path = it.next();
    const std::optional<qint64> stamp = stampOfTempName(it.fileName());
    if (!stamp || *stamp >= startedAtMicros) continue;
    struct stat info {};
    const QByteArray file = QFile::encodeName(path);
    // lstat looks at the entry itself, so a symbolic link with a matching name is left alone.
    if (::lstat(file.constData(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::unlink(file.constData()) == 0) ++removed;
  }
  return removed;
}

void syncFolder(const QString& folder) {
  PosixFd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) FileError::raise(QStringLiteral("open"), folder, errno);
  posix::syncAndClose(fd, folder);
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
  const QFileInfo target(path);
  const QString folder = target.absolutePath();
  makeFolder(folder);
  const QString temp =
      folder + QLatin1Char('/') +
      uniqueTempName(QLatin1Char('.') + target.fileName() + QLatin1Char('.'), QStringLiteral(".tmp"));
  try {
    PosixFd fd = posix::createExclusive(temp);
    posix::writeAll(fd, bytes.constData(), bytes.size(), temp);
    // The bytes must be on disk before the rename; otherwise a power cut could leave the new name
    // pointing at incomplete content.
    posix::syncAndClose(fd, temp);
    posix::renameFile(temp, target.absoluteFilePath());
  } catch (...) {
    posix::removeQuietly(temp);
    throw;
  }
  // Outside the try because the temporary name is gone after the rename, leaving nothing to
  // remove.
  syncFolder(folder);
}

}  // namespace qlm

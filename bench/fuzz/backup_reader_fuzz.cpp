// libFuzzer target for the backup reader: every input is taken as an archive file and unpacked
// into throw-away folders. A hostile archive may fail, with BackupException or the file system's
// FileError, but never crash, hang, leak or write outside its folders.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "core/utils/file_error.h"
#include "features/backup/backup_error.h"
#include "features/backup/zip/backup_archive.h"

namespace {

const QString& workFolder() {
  static const QString folder = [] {
    const QString path = QDir::tempPath() + QStringLiteral("/qlm-backup-fuzz-%1").arg(::getpid());
    QDir().mkpath(path);
    return path;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString root = workFolder();
  const QString archive = root + QStringLiteral("/input.qlm");
  {
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  const QString songs = root + QStringLiteral("/out/songs");
  const QString rest = root + QStringLiteral("/out/rest");
  QDir().mkpath(songs);
  QDir().mkpath(rest);
  try {
    qlm::extractBackup(archive, {}, songs, rest);
  } catch (const qlm::BackupException&) {
  } catch (const qlm::FileError&) {
  }
  QDir(root + QStringLiteral("/out")).removeRecursively();
  // Nothing may land beside the output folders.
  if (QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) !=
      QStringList{"input.qlm"})
    __builtin_trap();
  return 0;
}

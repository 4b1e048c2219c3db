#include <QFileInfo>
#include <optional>

#include "core/storage/song_files.h"
#include "core/utils/atomic_file.h"
#include "core/utils/file_error.h"
#include "core/utils/posix_io.h"
#include "features/backup/backup_error.h"
#include "features/backup/zip/backup_archive.h"
#include "features/backup/zip/zip_crypto_writer.h"

namespace qlm {

namespace {

const QString kLibraryEntry = QStringLiteral("default.realm");

// Opening and renaming the backup file are what the user's folder decides: their failures say
// so, while a song that cannot be read stays a plain failure.
template <class F>
void inDestination(F step) {
  try {
    step();
  } catch (const FileError& error) {
    throw BackupException::fromDestinationError(error);
  }
}

void writeArchive(const QString& part, const QString& libraryFile, const QList<BackupFileEntry>& files,
                  const QList<BackupByteEntry>& bytes, BackupProgress& progress,
                  std::optional<ZipCryptoWriter>& writer) {
  // A ".part" that an interrupted backup left is ours to replace; it goes first, so that the new
  // one is a file of our own and never written through whatever took its name.
  posix::removeQuietly(part);
  inDestination([&] { writer.emplace(part); });
  writer->addFile(kLibraryEntry, libraryFile);
  for (const BackupByteEntry& entry : bytes) writer->addBytes(entry.entry, entry.bytes);
  const ZipCryptoWriter::ByteCounter count = [&progress](qint64 n) { progress.add(n); };
  for (const BackupFileEntry& entry : files) writer->addFile(entry.entry, entry.source, count);
  writer->close();
}

}  // namespace

void writeBackup(const QString& destination, const BackupContents& contents,
                 const QList<BackupFileEntry>& files, const ProgressFn& progress,
                 const QList<BackupByteEntry>& bytes, const QString& templatePath, const QString& workFolder,
                 const PhoneLibraryWriter& writeLibrary) {
  const QString part = destination + QStringLiteral(".part");
  std::optional<ZipCryptoWriter> writer;
  const auto cleanUp = [&] {
    if (writer) writer->abandon();
    posix::removeQuietly(part);
  };
  try {
    const QString libraryFile = workFolder + QLatin1Char('/') + kLibraryEntry;
    writeLibrary(contents, libraryFile, templatePath);
    // Every source is measured before the archive is opened, so a missing song fails first.
    qint64 total = 0;
    for (const BackupFileEntry& entry : files) total += song_files::regularFileSize(entry.source);
    // The last bytes written are not yet a backup: 1 comes only once the archive is in place.
    BackupProgress share(total, [&progress](double value) {
      if (progress && value < 1.0) progress(value);
    });
    writeArchive(part, libraryFile, files, bytes, share, writer);
    inDestination([&] { posix::renameFile(part, destination); });
    syncFolder(QFileInfo(destination).absolutePath());
  } catch (const FileError& error) {
    cleanUp();
    throw BackupException::fromFileError(error);
  } catch (...) {
    cleanUp();
    throw;
  }
  if (progress) progress(1.0);
}

}  // namespace qlm

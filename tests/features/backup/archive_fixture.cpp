/*
 * Makes encrypted archives for the backup tests, unpacks them into prepared folders and lists the
 * files found there.
 */
#include "archive_fixture.h"

#include <QDir>
#include <QDirIterator>

#include "features/backup/zip/zip_crypto_writer.h"

namespace qlm::test {

void writeEncryptedArchive(const QString& path, const ArchiveContent& content, const QByteArray& password) {
  // An empty password selects backupPassword(), so an archive with a truly empty one cannot be
  // made here.
  ZipCryptoWriter writer(path, password.isEmpty() ? backupPassword() : password);
  for (const auto& [name, bytes] : content) writer.addBytes(name, bytes);
  writer.close();
}

QStringList filesBelow(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files.append(QDir(folder).relativeFilePath(it.next()));
  // The iterator promises no order, so sorting makes lists comparable.
  files.sort();
  return files;
}

ExtractionPlace::ExtractionPlace() {
  QDir().mkpath(songs());
  QDir().mkpath(rest());
}

ExtractedBackup ExtractionPlace::extract() {
  return extractBackup(
      archive(), [this](double value) { progress.append(value); }, songs(), rest());
}

}  // namespace qlm::test

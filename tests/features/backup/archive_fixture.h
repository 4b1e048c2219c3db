#pragma once
// Archives written the way backups are, and what the extraction left on disk.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "features/backup/zip/backup_archive.h"

namespace qlm::test {

/// Named bytes to put in an archive, in order.
using ArchiveContent = QList<QPair<QString, QByteArray>>;

/// Writes `content` as an encrypted backup archive at `path`, with `password` or the backup's.
void writeEncryptedArchive(const QString& path, const ArchiveContent& content,
                           const QByteArray& password = {});

/// Every file below `folder`, as paths relative to it, sorted.
QStringList filesBelow(const QString& folder);

/// A throw-away place to extract into: "songs" and "rest" folders, and an archive path.
class ExtractionPlace {
 public:
  ExtractionPlace();
  QString archive() const { return dir_.filePath("backup.qlm"); }
  QString songs() const { return dir_.filePath("songs"); }
  QString rest() const { return dir_.filePath("rest"); }
  QString path(const QString& name) const { return dir_.filePath(name); }
  /// extractBackup of archive() into songs() and rest(); the progress values are collected.
  ExtractedBackup extract();
  QList<double> progress;

 private:
  QTemporaryDir dir_;
};

}  // namespace qlm::test

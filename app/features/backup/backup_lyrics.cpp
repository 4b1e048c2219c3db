#include "features/backup/backup_lyrics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>

#include "core/utils/atomic_file.h"
#include "core/utils/file_error.h"
#include "core/utils/file_names.h"

namespace qlm {

QString BackupLyrics::recordName(const QString& trackId) {
  QString name = trackId;
  for (QChar& c : name)
    if (c == u'/' || c == u'\\' || c == u':') c = u'_';
  return name + QStringLiteral(".json");
}

std::optional<QString> BackupLyrics::pathOf(const QString& trackId) const {
  const QString name = recordName(trackId);
  if (name.contains(QChar(0))) return std::nullopt;
  const QString path = QDir(folder_).filePath(name);
  if (QFileInfo(path).absolutePath() != QFileInfo(folder_).absoluteFilePath()) return std::nullopt;
  return path;
}

std::optional<QString> BackupLyrics::fileOf(const QString& trackId) const {
  const std::optional<QString> path = pathOf(trackId);
  if (!path || !QFileInfo(*path).isFile()) return std::nullopt;
  return path;
}

std::optional<QByteArray> compactJsonObject(const QByteArray& bytes) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return QJsonDocument(document.object()).toJson(QJsonDocument::Compact);
}

std::optional<QByteArray> BackupLyrics::bytesForBackup(const QString& trackId) const {
  const std::optional<QString> path = fileOf(trackId);
  if (!path) return std::nullopt;
  QFile file(*path);
  // A record that cannot be read is left out of the backup, as one that is not JSON is.
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return compactJsonObject(file.readAll());
}

void BackupLyrics::deleteRecord(const QString& trackId) const {
  const std::optional<QString> path = pathOf(trackId);
  if (!path) return;
  if (!QFile::remove(*path) && entryExists(*path)) throw FileError(QStringLiteral("delete"), *path, EACCES);
}

bool BackupLyrics::adopt(const QString& trackId, const QString& file) const {
  const std::optional<QString> path = pathOf(trackId);
  if (!path || entryExists(*path)) return false;
  QFile source(file);
  if (!source.open(QIODevice::ReadOnly)) return false;
  const std::optional<QByteArray> record = compactJsonObject(source.read(1 << 20));
  if (!record) return false;
  writeFileAtomically(*path, *record);
  return true;
}

}  // namespace qlm

#include "features/backup/backup_lyrics.h"

#include <QFile>

#include "core/lyrics/lyrics_store.h"
#include "core/lyrics/stored_lyrics_json.h"

namespace qlm {
namespace {

// Records are a few kilobytes; a file far larger than any record is no record.
constexpr qint64 kMaxRecordBytes = 1 << 20;

}  // namespace

QString BackupLyrics::recordName(const QString& trackId) { return LyricsStore::recordName(trackId); }

std::optional<QByteArray> BackupLyrics::bytesForBackup(const QString& trackId) const {
  const std::optional<QString> path = store_->fileOf(trackId);
  if (!path) return std::nullopt;
  QFile file(*path);
  // A record that cannot be read is left out of the backup, as one that is not valid is.
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.read(kMaxRecordBytes + 1);
  if (file.error() != QFileDevice::NoError || bytes.size() > kMaxRecordBytes) return std::nullopt;
  const std::optional<StoredLyrics> record = decodeStoredLyrics(bytes);
  if (!record) return std::nullopt;
  return encodeStoredLyrics(*record);
}

Task<> BackupLyrics::deleteRecords(QStringList trackIds) {
  Task<> deleting = store_->deleteRecords(std::move(trackIds));
  co_await deleting;
}

Task<int> BackupLyrics::adoptAll(QList<QPair<QString, QString>> records) {
  Task<int> adopting = store_->adoptAll(std::move(records));
  co_return co_await adopting;
}

}  // namespace qlm

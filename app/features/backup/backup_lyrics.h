#pragma once
// What backup and restore need of the lyrics records, through the lyrics store: the backup takes
// each track's record as its normalised JSON (the record read and written back), the restore
// adopts records from an unpacked archive and drops the records of tracks that are gone. Record
// names in the archive's "Lyrics" folder are the store's own ("/", "\" and ":" of the id as "_").
//
// UI thread, but for bytesForBackup, which the backup's gathering calls on its worker: it reads
// only the store's fixed folder. The restore's deletions and adoptions run on the store's own
// worker and throw FileError.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/utils/task.h"

namespace qlm {

class LyricsStore;

class BackupLyrics {
 public:
  explicit BackupLyrics(std::shared_ptr<LyricsStore> store) : store_(std::move(store)) {}

  /// The record's name in the lyrics folder and in the archive's "Lyrics" folder.
  static QString recordName(const QString& trackId);

  /// The record of the track as the archive carries it: the stored record encoded again, so that
  /// it holds every key in its order. None when there is no record, or its file cannot be read
  /// or holds no valid record.
  std::optional<QByteArray> bytesForBackup(const QString& trackId) const;

  /// Deletes the records of the tracks, where there are any.
  Task<> deleteRecords(QStringList trackIds);

  /// Takes the record in each (track id, file) for its track unless the track has one already
  /// (the record on this computer wins). Returns how many it took: a file that holds no valid
  /// record gives none.
  Task<int> adoptAll(QList<QPair<QString, QString>> records);

 private:
  std::shared_ptr<LyricsStore> store_;
};

}  // namespace qlm

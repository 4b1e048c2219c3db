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
#include <QString>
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

  /// Deletes the track's record when there is one.
  Task<> deleteRecord(QString trackId);

  /// Takes the record in `file` for the track unless the track has one already (the record on
  /// this computer wins). False when it kept its own or `file` holds no valid record.
  Task<bool> adopt(QString trackId, QString file);

 private:
  std::shared_ptr<LyricsStore> store_;
};

}  // namespace qlm

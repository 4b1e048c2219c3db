#pragma once
// The lyrics store: one small JSON record per track in the folder "lyrics" of the support folder,
// named after the track id ("<id>.json", with "/", "\" and ":" of the id made "_"). Opened once at
// start-up, before the provider container exists, and kept until the process ends; the lyrics
// service, the backup and the restore read it through the fixed lyricsStoreProvider.
//
// Call it from the UI thread. File work runs on one worker thread of its own, in the order the
// calls were made, so two writes of one track never interleave in its ".tmp" file and a read sees
// every write started before it.

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <memory>
#include <optional>

#include "core/di/provider.h"
#include "core/lyrics/stored_lyrics.h"
#include "core/utils/task.h"

namespace qlm {

class LyricsStore {
 public:
  static constexpr const char* kFolderName = "lyrics";

  explicit LyricsStore(QString directory);
  ~LyricsStore();

  /// Creates "lyrics" in `supportDir` (with missing parents) and returns the store over it.
  /// Throws FileError when the folder cannot be created.
  static std::shared_ptr<LyricsStore> open(const QString& supportDir);

  /// The folder that holds the record files.
  const QString& directory() const { return directory_; }

  /// The record's file name for a track id. Ids that differ only in "/", "\" and ":" share one.
  static QString recordName(const QString& trackId);

  /// The record file of the track when it exists now (a synchronous test); the backup reads it.
  std::optional<QString> fileOf(const QString& trackId) const;

  /// The track's record; none when there is no file, or it cannot be read or is no valid record.
  Task<std::optional<StoredLyrics>> read(QString trackId);
  /// Stores the record through "<file>.tmp", flushed to disk, and a rename over the old file.
  /// Throws FileError; the old record is then untouched.
  Task<> write(QString trackId, StoredLyrics record);
  /// Deletes the record file when there is one. Throws FileError.
  Task<> deleteRecord(QString trackId);
  /// The restore's tidying, for a whole library at once, in order, a batch per job of the worker:
  /// deleteRecords deletes the record of each track; adoptAll takes the record in each (track id,
  /// file) from an unpacked backup unless the track has one already (a record name that two ids
  /// share is taken from the first), storing the re-encoded record, with the disk waited for once
  /// per batch (record_file::replaceAll). adoptAll returns how many records it took; a file that
  /// holds no valid record, or an id that cannot name a file, gives none. Both throw FileError at
  /// the first failure; the work before it stays done.
  Task<> deleteRecords(QStringList trackIds);
  Task<int> adoptAll(QList<QPair<QString, QString>> records);

 private:
  /// The record's path, or none for an id that cannot name a file inside the folder (a NUL
  /// character, a name too long for the file system).
  std::optional<QString> recordPath(const QString& trackId) const;
  /// recordPath, or FileError for an id that names no file.
  QString requireRecordPath(const QString& trackId, const char* operation) const;

  QString directory_;
  QThreadPool io_;
};

inline const Provider<LyricsStore> lyricsStoreProvider{"lyricsStoreProvider"};

}  // namespace qlm

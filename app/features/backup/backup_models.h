#pragma once
// The library as a backup carries it: a plain snapshot of tracks, playlists, listening records
// and the import history, independent of both the desktop database and the phone edition's
// library file. Backup creation fills it from the database, restore applies it; in between it
// travels as the phone edition's library file or, in archives of earlier desktop editions, as the
// list "library.json", which this file reads (and nothing writes any more).
//
// Immutable values; any thread. Times are whole Unix seconds.

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/db/record_json.h"

namespace qlm {

struct BackupTrack {
  QString id;
  QString file;  ///< the song's path below "songs/" in the archive, parts separated by "/"
  QString title, artist, album, genre;  ///< "Unknown" stands for a missing value
  qint64 trackNumber = 0;
  qint64 durationMs = 0;
  qint64 sizeBytes = 0;
  qint64 addedAt = 0;
  qint64 lastPlayedAt = 0;
  double lastPlayedProgress = 0;  ///< saved position in seconds
  qint64 playCount = 0;
  bool isFavorite = false;
  qint64 favoriteOrder = 0;

  /// One track of "library.json"; none without an "id" and a "file". Its fields are read by the
  /// rule of record_json.h, within the ranges below.
  static std::optional<BackupTrack> fromJson(const QJsonValue& value);
  bool operator==(const BackupTrack&) const = default;
};

struct BackupPlaylist {
  QString id;
  QString name;
  qint64 createdAt = 0;
  QStringList tracks;  ///< track ids in playlist order; an id may repeat

  /// One playlist of "library.json"; none without a non-empty "id" and "name".
  static std::optional<BackupPlaylist> fromJson(const QJsonValue& value);
  bool operator==(const BackupPlaylist&) const = default;
};

/// One listening record.
struct BackupPlay {
  QString id;
  QString trackId;
  qint64 playedAt = 0;
  double startSec = 0, endSec = 0, playedSec = 0;

  /// One play of "library.json"; none without a non-empty "id" and "trackId".
  static std::optional<BackupPlay> fromJson(const QJsonValue& value);
  bool operator==(const BackupPlay&) const = default;
};

/// One entry of the library's import and remove history.
struct BackupLibraryEvent {
  bool isImport = false;  ///< false: a remove
  qint64 at = 0;
  qint64 count = 0;  ///< number of tracks

  bool operator==(const BackupLibraryEvent&) const = default;
};

struct BackupContents {
  QList<BackupTrack> tracks;
  QList<BackupPlaylist> playlists;
  QList<BackupPlay> plays;
  QList<BackupLibraryEvent> events;  ///< empty when read from an archive

  /// Reads the older desktop list "library.json" (format "quilmera-desktop-backup", version 1).
  /// Items that cannot be read are skipped. Throws BackupException (notABackup) for a value that
  /// is not such a list.
  static BackupContents fromJson(const QJsonValue& value);
  bool operator==(const BackupContents&) const = default;
};

namespace backup_json {

/// The items that `readItem` gives for the elements of a JSON list, skipping those it refuses; a
/// value that is not a list gives none.
template <class T>
QList<T> read(const QJsonValue& value, std::optional<T> (*readItem)(const QJsonValue&)) {
  QList<T> items;
  for (const QJsonValue& element : value.toArray())
    if (std::optional<T> item = readItem(element)) items.append(std::move(*item));
  return items;
}

/// What a field of the list may hold; a value outside takes the field's default. The bounds
/// lie far beyond any real library, so that only nonsense is refused.
using record_json::Range;
inline constexpr Range kSecondsSinceEpoch{0, 253402300799.0};       ///< up to the end of the year 9999
inline constexpr Range kMilliseconds{0, 366.0 * 24 * 3600 * 1000};  ///< up to a year
inline constexpr Range kSeconds{0, 366.0 * 24 * 3600};
inline constexpr Range kFileBytes{0, 1125899906842624.0};  ///< up to 1 PiB
inline constexpr Range kCount{0, 2147483647.0};
inline constexpr Range kOrder{-2147483648.0, 2147483647.0};

}  // namespace backup_json
}  // namespace qlm

#pragma once
// The plain snapshot of a library that backups carry, independent of the desktop database and of
// the phone edition's library file, and the error type of backup and restore.
//
// Only what the phone library file reads and writes is here; the archive code shares these types.

#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace qlm {

struct BackupTrack {
  QString id;
  QString file;  ///< the song's path below "songs/" in the archive, parts separated by "/"
  QString title, artist, album, genre;  ///< "Unknown" stands for a missing value
  qint64 trackNumber = 0;
  qint64 durationMs = 0;
  qint64 sizeBytes = 0;
  qint64 addedAt = 0;             ///< Unix seconds
  qint64 lastPlayedAt = 0;        ///< Unix seconds
  double lastPlayedProgress = 0;  ///< seconds
  qint64 playCount = 0;
  bool isFavorite = false;
  qint64 favoriteOrder = 0;

  bool operator==(const BackupTrack&) const = default;
};

struct BackupPlaylist {
  QString id;
  QString name;
  qint64 createdAt = 0;
  QStringList tracks;  ///< track ids in playlist order; an id may repeat

  bool operator==(const BackupPlaylist&) const = default;
};

/// One listening record.
struct BackupPlay {
  QString id;
  QString trackId;
  qint64 playedAt = 0;
  double startSec = 0;
  double endSec = 0;
  double playedSec = 0;

  bool operator==(const BackupPlay&) const = default;
};

/// One entry of the library's import and remove history.
struct BackupLibraryEvent {
  bool isImport = true;  ///< false for a remove
  qint64 at = 0;
  qint64 count = 0;

  bool operator==(const BackupLibraryEvent&) const = default;
};

struct BackupContents {
  QList<BackupTrack> tracks;
  QList<BackupPlaylist> playlists;
  QList<BackupPlay> plays;
  QList<BackupLibraryEvent> events;

  bool operator==(const BackupContents&) const = default;
};

/// In this order: the position is what crosses from a backup worker to its caller.
enum class BackupError { notABackup, noSpace, importRunning, failed };

/// "notABackup", "noSpace", ...
QString backupErrorName(BackupError error);

/// The error of backup and restore. `message` is a technical detail for the console; screens word
/// what they show from `error` alone. what() is "BackupException(<error>: <message>)".
class BackupException : public std::runtime_error {
 public:
  BackupException(BackupError error, const QString& message);
  BackupError error() const { return error_; }
  QString message() const { return message_; }

 private:
  BackupError error_;
  QString message_;
};

}  // namespace qlm

#pragma once
// What backup and restore need of the lyrics records: one JSON file per track in the lyrics
// folder, named after the track id ("/", "\" and ":" of the id made "_", then ".json"). The
// backup reads a record's bytes; the restore adopts records from an unpacked archive and drops
// the records of tracks that are gone.
//
// UI thread; the records are small, so the file work is synchronous. Failures throw FileError.

#include <QByteArray>
#include <QString>
#include <optional>

namespace qlm {

class BackupLyrics {
 public:
  explicit BackupLyrics(QString folder) : folder_(std::move(folder)) {}

  /// "<id with / \ : as _>.json": the record's name in the lyrics folder, and in the archive's
  /// "Lyrics" folder.
  static QString recordName(const QString& trackId);

  /// The track's record file when it exists now.
  std::optional<QString> fileOf(const QString& trackId) const;

  /// The record of the track as the archive carries it: the file's JSON object, encoded
  /// compactly. None when there is no record, it cannot be read or it is not a JSON object.
  std::optional<QByteArray> bytesForBackup(const QString& trackId) const;

  /// Deletes the track's record when there is one.
  void deleteRecord(const QString& trackId) const;

  /// Takes the record in `file` for the track unless the track has one already (the record on
  /// this computer wins). False when it kept its own or `file` holds no JSON object.
  bool adopt(const QString& trackId, const QString& file) const;

 private:
  /// The record's path; none for an id that cannot name a file inside the folder.
  std::optional<QString> pathOf(const QString& trackId) const;

  QString folder_;
};

/// The JSON object in `bytes`, encoded compactly; none for anything else.
std::optional<QByteArray> compactJsonObject(const QByteArray& bytes);

}  // namespace qlm

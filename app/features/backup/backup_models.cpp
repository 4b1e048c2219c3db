/*
 * Turns the JSON list of a backup into typed records. BackupContents::fromJson checks the format
 * and the version first and throws when either is wrong, before any record is looked at. The
 * record readers are milder: one that lacks what identifies it gives none instead of throwing, and
 * its other fields go through the shared readers of record_json.
 */
#include "features/backup/backup_models.h"

#include <QJsonObject>

#include "features/backup/backup_error.h"

namespace qlm {

namespace {

const QString kUnknown = QStringLiteral("Unknown");
// The one version accepted; a list with a higher or lower number is refused.
constexpr int kListVersion = 1;

}  // namespace

using namespace backup_json;
using record_json::flag;
using record_json::integer;
using record_json::real;
using record_json::text;

std::optional<BackupTrack> BackupTrack::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  BackupTrack track;
  track.id = text(o[u"id"]);
  track.file = text(o[u"file"]);
  // Id and file are the only fields a track cannot do without. {"id": "7", "file": "a.mp3"} still
  // gives a track, with "Unknown" as its title, artist, album and genre; without "file" it gives
  // none.
  if (track.id.isEmpty() || track.file.isEmpty()) return std::nullopt;
  track.title = text(o[u"title"], kUnknown);
  track.artist = text(o[u"artist"], kUnknown);
  track.album = text(o[u"album"], kUnknown);
  track.genre = text(o[u"genre"], kUnknown);
  track.trackNumber = integer(o[u"trackNumber"], kCount);
  track.durationMs = integer(o[u"durationMs"], kMilliseconds);
  track.sizeBytes = integer(o[u"sizeBytes"], kFileBytes);
  track.addedAt = integer(o[u"addedAt"], kSecondsSinceEpoch);
  track.lastPlayedAt = integer(o[u"lastPlayedAt"], kSecondsSinceEpoch);
  track.lastPlayedProgress = real(o[u"lastPlayedProgress"], kSeconds);
  track.playCount = integer(o[u"playCount"], kCount);
  track.isFavorite = flag(o[u"isFavorite"]);
  track.favoriteOrder = integer(o[u"favoriteOrder"], kOrder);
  return track;
}

std::optional<BackupPlaylist> BackupPlaylist::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  BackupPlaylist playlist;
  playlist.id = text(o[u"id"]);
  playlist.name = text(o[u"name"]);
  // A playlist's name has no fallback, unlike a track's title: a playlist without one is rejected.
  if (playlist.id.isEmpty() || playlist.name.isEmpty()) return std::nullopt;
  playlist.createdAt = integer(o[u"createdAt"], kSecondsSinceEpoch);
  // toArray() gives an empty array for anything that is not one, so a playlist without a "tracks"
  // list is kept with no tracks. Empty ids are skipped, while order and repeats stay: "a", "",
  // "b", "a" becomes a, b, a.
  for (const QJsonValue& trackId : o[u"tracks"].toArray())
    if (const QString id = text(trackId); !id.isEmpty()) playlist.tracks.append(id);
  return playlist;
}

std::optional<BackupPlay> BackupPlay::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  BackupPlay play;
  play.id = text(o[u"id"]);
  play.trackId = text(o[u"trackId"]);
  // A play needs its own id and that of its track, since without the second it could not be
  // counted for any song.
  if (play.id.isEmpty() || play.trackId.isEmpty()) return std::nullopt;
  play.playedAt = integer(o[u"playedAt"], kSecondsSinceEpoch);
  play.startSec = real(o[u"startSec"], kSeconds);
  play.endSec = real(o[u"endSec"], kSeconds);
  play.playedSec = real(o[u"playedSec"], kSeconds);
  return play;
}

BackupContents BackupContents::fromJson(const QJsonValue& value) {
  // toObject() gives an empty object for any other kind of value, so this is fine before the
  // isObject() test below.
  const QJsonObject list = value.toObject();
  if (!value.isObject() || list[u"format"] != QStringLiteral("quilmera-desktop-backup"))
    throw BackupException(BackupError::notABackup, QStringLiteral("not a desktop backup list"));
  // Read only once the format has matched, so a foreign file is reported as no backup list rather
  // than as a wrong version.
  const qint64 version = integer(list[u"version"]);
  if (version != kListVersion)
    throw BackupException(BackupError::notABackup, QStringLiteral("backup list version %1").arg(version));
  BackupContents contents;
  contents.tracks = backup_json::read<BackupTrack>(list[u"tracks"], &BackupTrack::fromJson);
  contents.playlists = backup_json::read<BackupPlaylist>(list[u"playlists"], &BackupPlaylist::fromJson);
  contents.plays = backup_json::read<BackupPlay>(list[u"plays"], &BackupPlay::fromJson);
  return contents;
}

}  // namespace qlm

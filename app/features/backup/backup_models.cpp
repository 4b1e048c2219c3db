#include "features/backup/backup_models.h"

#include <QJsonObject>
#include <cmath>
#include <limits>

#include "features/backup/backup_error.h"

namespace qlm {

namespace {

const QString kUnknown = QStringLiteral("Unknown");
constexpr int kListVersion = 1;

}  // namespace

namespace backup_json {

qint64 intOf(const QJsonValue& value) {
  if (!value.isDouble()) return 0;
  const double number = value.toDouble();
  if (!std::isfinite(number)) return 0;
  // 2^63 is exactly representable; anything at or beyond it would overflow the conversion.
  constexpr double kLimit = 9223372036854775808.0;
  if (number >= kLimit) return std::numeric_limits<qint64>::max();
  if (number <= -kLimit) return std::numeric_limits<qint64>::min();
  return qint64(std::round(number));
}

double doubleOf(const QJsonValue& value) { return value.isDouble() ? value.toDouble() : 0.0; }

qint64 intIn(const QJsonValue& value, Range range, qint64 fallback) {
  if (!value.isDouble()) return fallback;
  const double rounded = std::round(value.toDouble());  // NaN fails both comparisons below
  if (!(rounded >= range.lowest && rounded <= range.highest)) return fallback;
  return qint64(rounded);
}

double doubleIn(const QJsonValue& value, Range range) {
  const double number = doubleOf(value);
  return number >= range.lowest && number <= range.highest ? number : 0.0;
}

QString textOf(const QJsonValue& value, const QString& fallback) {
  if (!value.isString()) return fallback;
  QString text = value.toString();
  return text.isEmpty() ? fallback : text;
}

}  // namespace backup_json

using namespace backup_json;

std::optional<BackupTrack> BackupTrack::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  BackupTrack track;
  track.id = textOf(o[u"id"]);
  track.file = textOf(o[u"file"]);
  if (track.id.isEmpty() || track.file.isEmpty()) return std::nullopt;
  track.title = textOf(o[u"title"], kUnknown);
  track.artist = textOf(o[u"artist"], kUnknown);
  track.album = textOf(o[u"album"], kUnknown);
  track.genre = textOf(o[u"genre"], kUnknown);
  track.trackNumber = intIn(o[u"trackNumber"], kCount);
  track.durationMs = intIn(o[u"durationMs"], kMilliseconds);
  track.sizeBytes = intIn(o[u"sizeBytes"], kFileBytes);
  track.addedAt = intIn(o[u"addedAt"], kSecondsSinceEpoch);
  track.lastPlayedAt = intIn(o[u"lastPlayedAt"], kSecondsSinceEpoch);
  track.lastPlayedProgress = doubleIn(o[u"lastPlayedProgress"], kSeconds);
  track.playCount = intIn(o[u"playCount"], kCount);
  track.isFavorite = o[u"isFavorite"].isBool() && o[u"isFavorite"].toBool();
  track.favoriteOrder = intIn(o[u"favoriteOrder"], kOrder);
  return track;
}

std::optional<BackupPlaylist> BackupPlaylist::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  BackupPlaylist playlist;
  playlist.id = textOf(o[u"id"]);
  playlist.name = textOf(o[u"name"]);
  if (playlist.id.isEmpty() || playlist.name.isEmpty()) return std::nullopt;
  playlist.createdAt = intIn(o[u"createdAt"], kSecondsSinceEpoch);
  for (const QJsonValue& trackId : o[u"tracks"].toArray())
    if (const QString id = textOf(trackId); !id.isEmpty()) playlist.tracks.append(id);
  return playlist;
}

std::optional<BackupPlay> BackupPlay::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  BackupPlay play;
  play.id = textOf(o[u"id"]);
  play.trackId = textOf(o[u"trackId"]);
  if (play.id.isEmpty() || play.trackId.isEmpty()) return std::nullopt;
  play.playedAt = intIn(o[u"playedAt"], kSecondsSinceEpoch);
  play.startSec = doubleIn(o[u"startSec"], kSeconds);
  play.endSec = doubleIn(o[u"endSec"], kSeconds);
  play.playedSec = doubleIn(o[u"playedSec"], kSeconds);
  return play;
}

BackupContents BackupContents::fromJson(const QJsonValue& value) {
  const QJsonObject list = value.toObject();
  if (!value.isObject() || list[u"format"] != QStringLiteral("quilmera-desktop-backup"))
    throw BackupException(BackupError::notABackup, QStringLiteral("not a desktop backup list"));
  const qint64 version = intOf(list[u"version"]);
  if (version != kListVersion)
    throw BackupException(BackupError::notABackup, QStringLiteral("backup list version %1").arg(version));
  BackupContents contents;
  contents.tracks = backup_json::read<BackupTrack>(list[u"tracks"], &BackupTrack::fromJson);
  contents.playlists = backup_json::read<BackupPlaylist>(list[u"playlists"], &BackupPlaylist::fromJson);
  contents.plays = backup_json::read<BackupPlay>(list[u"plays"], &BackupPlay::fromJson);
  return contents;
}

}  // namespace qlm

#include "features/backup/phone_library/ios_library_reader.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "features/backup/phone_library/ios_library_realm.h"

namespace qlm {

namespace {

/// A number as a whole number, halves away from zero; none when it is not a finite number that
/// fits.
std::optional<qint64> wholeNumber(const realm_value_t& value) {
  if (value.type == RLM_TYPE_INT) return value.integer;
  double real = 0;
  if (value.type == RLM_TYPE_DOUBLE)
    real = value.dnum;
  else if (value.type == RLM_TYPE_FLOAT)
    real = value.fnum;
  else
    return std::nullopt;
  if (!std::isfinite(real)) return std::nullopt;
  const double rounded = std::round(real);
  if (rounded < -9223372036854775808.0 || rounded >= 9223372036854775808.0) return std::nullopt;
  return qint64(rounded);
}

/// One row of a table whose columns are known by name. Texts are copied out at once: the engine's
/// texts point into the file's memory.
class RowReader {
 public:
  RowReader(const realm_object_t* row, const QHash<QString, RealmColumn>& columns)
      : row_(row), columns_(columns) {}

  /// The row's value of `column`, or none when the table has no such column.
  std::optional<realm_value_t> value(const char* column) const {
    const auto found = columns_.constFind(QString::fromLatin1(column));
    if (found == columns_.cend()) return std::nullopt;
    realm_value_t v{};
    realmCheck(realm_get_value(row_, found->key, &v));
    return v;
  }

  /// A non-empty text, else `fallback`.
  QString text(const char* column, const QString& fallback = {}) const {
    const auto v = value(column);
    if (!v || v->type != RLM_TYPE_STRING || v->string.size == 0) return fallback;
    return QString::fromUtf8(v->string.data, qsizetype(v->string.size));
  }

  qint64 rounded(const char* column, qint64 fallback = 0) const {
    const auto v = value(column);
    return v ? wholeNumber(*v).value_or(fallback) : fallback;
  }

  double real(const char* column) const {
    const auto v = value(column);
    if (!v) return 0;
    double real = 0;
    if (v->type == RLM_TYPE_DOUBLE)
      real = v->dnum;
    else if (v->type == RLM_TYPE_FLOAT)
      real = v->fnum;
    else if (v->type == RLM_TYPE_INT)
      real = double(v->integer);
    return std::isfinite(real) ? real : 0;
  }

  bool truth(const char* column) const {
    const auto v = value(column);
    return v && v->type == RLM_TYPE_BOOL && v->boolean;
  }

 private:
  const realm_object_t* row_;
  const QHash<QString, RealmColumn>& columns_;
};

/// Calls `visit` with each row of `table` in the engine's order; nothing when the file has no such
/// table.
template <class Visit>
void forEachRow(const RealmFile& file, const char* table, Visit&& visit) {
  const auto info = file.table(table);
  if (!info) return;
  const QHash<QString, RealmColumn> columns = file.columns(info->key);
  RealmPtr<realm_results_t> rows(realm_object_find_all(file.get(), info->key));
  realmCheck(rows != nullptr);
  size_t count = 0;
  realmCheck(realm_results_count(rows.get(), &count));
  for (size_t i = 0; i < count; ++i) {
    RealmPtr<realm_object_t> row(realm_results_get_object(rows.get(), i));
    realmCheck(row != nullptr);
    visit(RowReader(row.get(), columns));
  }
}

const QString kUnknown = QStringLiteral("Unknown");

/// Seconds as milliseconds; 0 when that does not fit.
qint64 secondsToMs(qint64 seconds) {
  constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / 1000;
  return seconds > kLimit || seconds < -kLimit ? 0 : seconds * 1000;
}

/// The song's path below "songs/": from "url" when it names a stored song, else "name".
QString songFile(const RowReader& row) {
  const QString url = row.text("url");
  if (url.startsWith(QStringLiteral("/songs/")) && url.size() > 7) return url.mid(7);
  return row.text("name");
}

QList<BackupTrack> readTracks(const RealmFile& file) {
  QList<BackupTrack> tracks;
  forEachRow(file, "Music", [&](const RowReader& row) {
    BackupTrack t;
    t.id = row.text("id");
    t.file = songFile(row);
    if (t.id.isEmpty() || t.file.isEmpty()) return;
    t.title = row.text("title", kUnknown);
    t.artist = row.text("artist", kUnknown);
    t.album = row.text("album", kUnknown);
    t.genre = row.text("genre", kUnknown);
    t.addedAt = row.rounded("addedDate");
    t.lastPlayedAt = row.rounded("lastPlayedTime");
    t.playCount = row.rounded("count");
    t.durationMs = secondsToMs(row.rounded("duration"));
    t.sizeBytes = row.rounded("size");
    t.lastPlayedProgress = row.real("lastPlayedProgress");
    t.isFavorite = row.truth("isFavorite");
    t.favoriteOrder = row.rounded("order");
    t.trackNumber = row.rounded("trackNumber");
    tracks << t;
  });
  return tracks;
}

QList<BackupPlaylist> readPlaylists(const RealmFile& file) {
  if (!file.table("Playlist")) return {};
  // (order, sequence, track id): equal orders keep the rows' own order.
  using Entry = std::tuple<qint64, qint64, QString>;
  QHash<QString, std::vector<Entry>> entries;
  qint64 sequence = 0;
  forEachRow(file, "PlaylistMusic", [&](const RowReader& row) {
    const QString playlistId = row.text("playlistID");
    const QString trackId = row.text("MusicID");
    if (playlistId.isEmpty() || trackId.isEmpty()) return;
    entries[playlistId].emplace_back(row.rounded("order", -1), sequence++, trackId);
  });
  QList<BackupPlaylist> playlists;
  forEachRow(file, "Playlist", [&](const RowReader& row) {
    BackupPlaylist p;
    p.id = row.text("id");
    p.name = row.text("name");
    if (p.id.isEmpty() || p.name.isEmpty()) return;
    p.createdAt = row.rounded("creationDate");
    auto group = entries.value(p.id);
    std::sort(group.begin(), group.end());
    for (const Entry& e : group) p.tracks << std::get<2>(e);
    playlists << p;
  });
  return playlists;
}

QList<BackupPlay> readPlays(const RealmFile& file) {
  QList<BackupPlay> plays;
  forEachRow(file, "Stats", [&](const RowReader& row) {
    // Rows of the import and remove history are no listens.
    if (row.truth("isImported") || row.truth("isdeleted")) return;
    BackupPlay play;
    play.id = row.text("id");
    play.trackId = row.text("trackId");
    play.playedSec = row.real("playedTime");
    if (play.id.isEmpty() || play.trackId.isEmpty() || !(play.playedSec > 0)) return;
    play.playedAt = row.rounded("createdDateTime");
    play.startSec = row.real("startTime");
    play.endSec = row.real("endTime");
    plays << play;
  });
  return plays;
}

}  // namespace

BackupContents readIosLibrary(const QString& path) {
  std::optional<RealmFile> file;
  try {
    file.emplace(RealmFile::open(path, true));
  } catch (const RealmError& error) {
    throw BackupException(BackupError::notABackup, error.message());
  }
  if (!file->table("Music"))
    throw BackupException(BackupError::notABackup, QStringLiteral("no Music table in the library"));
  BackupContents contents;
  contents.tracks = readTracks(*file);
  contents.playlists = readPlaylists(*file);
  contents.plays = readPlays(*file);
  return contents;
}

}  // namespace qlm

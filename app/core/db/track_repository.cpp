/*
 * Answers questions about tracks from the loaded cache, through db_.track, or with SQL where a
 * path or an album number is asked for. Edits of a single track by its id first look the track up
 * and return early when it is unknown, then run their statements as one named db_.write. The two
 * functions that take a connection hold the work that other threads can run as well:
 * deleteTracksOn expects an open transaction, whereas recordImportOn opens its own.
 */
#include "core/db/track_repository.h"

#include <QCoroFuture>
#include <QPromise>
#include <algorithm>
#include <cmath>

#include "core/db/library_event.h"
#include "core/db/library_event_queries.h"
#include "core/db/play_stat.h"
#include "core/db/play_stat_queries.h"
#include "core/db/playlist_queries.h"
#include "core/db/record_values.h"
#include "core/db/track_fields.h"
#include "core/db/track_queries.h"

namespace qlm {

namespace {
// recentlyAdded and recentWithoutDuration must share this limit, or the second could name tracks
// that the first does not list.
constexpr int kRecentlyAddedLimit = 100000;

// Compares instead of subtracting, because the difference of two qint64 values can overflow.
int threeWay(qint64 a, qint64 b) { return a < b ? -1 : a > b ? 1 : 0; }
}  // namespace

TrackRepository::TrackRepository(LibraryDatabase& db) : db_(db) {}

const QStringList& TrackRepository::listedFields() { return listedTrackFields(); }

std::optional<Track> TrackRepository::byId(const QString& id) const { return db_.track(id); }

Task<> TrackRepository::untilLoaded() const {
  if (db_.tracksLoaded()) co_return;
  // QPromise cannot be copied, so the callback holds it through a shared pointer, which keeps it
  // alive for as long as the callback is waiting.
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> loaded = promise->future();
  db_.whenTracksLoaded([promise] { promise->finish(); });
  co_await loaded;
}

// find returns a pointer into the cache; handing out the shared TrackPtr keeps the track alive
// even when a later change replaces or removes its entry.
TrackPtr TrackRepository::loadedById(const QString& id) const {
  const CachedTrack* cached = db_.trackCache().find(id);
  return cached ? cached->track : nullptr;
}

std::unique_ptr<LiveTrackResults> TrackRepository::live(TrackQuery query) const {
  return std::make_unique<LiveTrackResults>(db_.trackCache(), db_.hub(), std::move(query));
}

std::unique_ptr<LiveTrackResults> TrackRepository::all() const {
  return live(
      {.where = {}, .compare = [](const Track& a, const Track& b) { return a.title.compare(b.title); }});
}

// The arguments of threeWay are swapped to put the newest first: a track added at 200 compares as
// -1 against one added at 100.
std::unique_ptr<LiveTrackResults> TrackRepository::recentlyAdded() const {
  return live({.where = {},
               .compare = [](const Track& a, const Track& b) { return threeWay(b.addedAt, a.addedAt); },
               .limit = kRecentlyAddedLimit});
}

QStringList TrackRepository::recentWithoutDuration() const {
  if (!db_.tracksLoaded()) return {};  // as recentlyAdded: empty until the library is read
  const TrackCache& cache = db_.trackCache();
  // recentlyAdded's order: the newest first, then in the order they were added.
  const auto newer = [](const CachedTrack* a, const CachedTrack* b) {
    if (a->track->addedAt != b->track->addedAt) return a->track->addedAt > b->track->addedAt;
    return a->rowId < b->rowId;
  };
  // Stays null while the library fits the limit; every track is then listed and the cutoff test
  // below lets all of them through.
  const CachedTrack* oldestListed = nullptr;
  if (cache.size() > kRecentlyAddedLimit) {
    std::vector<const CachedTrack*> all;
    all.reserve(std::size_t(cache.size()));
    cache.forEach([&](const CachedTrack& entry) { all.push_back(&entry); });
    // Puts the entry of rank 100 000 at index 99 999 without sorting the rest, in linear time on
    // average. The row number breaks ties of addedAt, so the cutoff is one exact entry. The
    // pointers lead into the cache, which must not change until the ids are copied out.
    std::nth_element(all.begin(), all.begin() + (kRecentlyAddedLimit - 1), all.end(), newer);
    oldestListed = all[kRecentlyAddedLimit - 1];
  }
  // The tracks without a duration are few: only they are sorted, not the library.
  std::vector<const CachedTrack*> unmeasured;
  cache.forEach([&](const CachedTrack& entry) {
    if (entry.track->durationMs > 0 || entry.track->isMissing) return;
    // With 100 001 tracks the cutoff is the second oldest, so only the oldest is dropped here. The
    // cutoff entry itself stays, as it is not newer than itself.
    if (oldestListed && newer(oldestListed, &entry)) return;
    unmeasured.push_back(&entry);
  });
  std::sort(unmeasured.begin(), unmeasured.end(), newer);
  QStringList ids;
  ids.reserve(qsizetype(unmeasured.size()));
  for (const CachedTrack* entry : unmeasured) ids.append(entry->track->id);
  return ids;
}

std::unique_ptr<LiveTrackResults> TrackRepository::favorites() const {
  return live({.where = [](const Track& t) { return t.isFavorite; },
               .compare =
                   [](const Track& a, const Track& b) {
                     if (const int order = threeWay(a.favoriteOrder, b.favoriteOrder)) return order;
                     return a.title.compare(b.title);
                   }});
}

// Asks the database and not the cache, so the answer does not depend on the library being loaded.
bool TrackRepository::fileInUse(const QString& storedPath) const {
  return track_queries::anyWithFilePath(db_.connection(), storedPath);
}

QMetaObject::Connection TrackRepository::listChanges(const LiveTrackResults& results, const QObject* context,
                                                     std::function<void()> onChange) const {
  return QObject::connect(&results, &LiveTrackResults::listChanged, context ? context : &results,
                          std::move(onChange));
}

void TrackRepository::updateDuration(const QString& trackId, qint64 milliseconds) {
  auto track = byId(trackId);
  if (!track || milliseconds <= 0) return;
  track->durationMs = milliseconds;
  // Writes back every field of the copy read above, not the duration alone.
  db_.write(QStringLiteral("updateDuration"), [&] { track_queries::update(db_.connection(), *track); });
}

void TrackRepository::markMissing(const QString& trackId) {
  if (!byId(trackId)) return;
  db_.write(QStringLiteral("markMissing"),
            [&] { db_.connection().execute("UPDATE Track SET isMissing = 1 WHERE id = ?", trackId); });
}

void TrackRepository::recordPlay(const QString& trackId, double positionSec) {
  auto track = byId(trackId);
  if (!track) return;
  // Taken once, so that lastPlayedAt and the PlayStat's playedAt are equal.
  const qint64 now = unixSecondsNow();
  db_.write(QStringLiteral("recordPlay"), [&] {
    DbConnection& c = db_.connection();
    // The increment happens in SQL and so builds on the stored count, not on the copy read above.
    c.execute("UPDATE Track SET playCount = playCount + 1, lastPlayedAt = ? WHERE id = ?", now, trackId);
    play_stat_queries::insert(c, PlayStat{.id = newRecordId(),
                                          .trackId = trackId,
                                          .playedAt = now,
                                          .startSec = 0,
                                          .endSec = positionSec,
                                          .playedSec = std::abs(positionSec - 0)});
  });
}

void TrackRepository::saveProgress(const QString& trackId, double seconds) {
  if (!byId(trackId)) return;
  db_.write(QStringLiteral("saveProgress"), [&] {
    db_.connection().execute("UPDATE Track SET lastPlayedProgress = ? WHERE id = ?", seconds, trackId);
  });
}

void TrackRepository::toggleFavorite(const QString& trackId) {
  auto track = byId(trackId);
  if (!track) return;
  db_.write(QStringLiteral("toggleFavorite"), [&] {
    DbConnection& c = db_.connection();
    // Clearing the flag leaves a gap, as when 0, 1, 2 becomes 0, 2; the list needs only the
    // relative order.
    if (track->isFavorite) {
      c.execute("UPDATE Track SET isFavorite = 0 WHERE id = ?", trackId);
      return;
    }
    // Makes room at 0 before the track joins: favourites at 0, 1, 2 move to 1, 2, 3. In the
    // reverse order the new favourite would be shifted to 1 as well.
    c.execute("UPDATE Track SET favoriteOrder = favoriteOrder + 1 WHERE isFavorite = 1");
    c.execute("UPDATE Track SET isFavorite = 1, favoriteOrder = 0 WHERE id = ?", trackId);
  });
}

void TrackRepository::moveFavorite(int from, int to) {
  QList<Track> order = favorites()->toList();
  const int n = int(order.size());
  // Returns for an empty list too, since n is then 0. The clamp below therefore has an upper bound
  // of at least 0, which std::clamp needs.
  if (from < 0 || from >= n) return;
  // With A, B, C, a `from` of 0 and a `to` of 9, the target becomes 2, and B, C, A are numbered 0,
  // 1, 2.
  order.move(from, std::clamp(to, 0, n - 1));
  db_.write(QStringLiteral("moveFavorite"), [&] {
    for (int i = 0; i < n; ++i)
      db_.connection().execute("UPDATE Track SET favoriteOrder = ? WHERE id = ?", qint64(i), order[i].id);
  });
}

QList<DeletedTrack> TrackRepository::deleteTracks(const QStringList& trackIds) {
  const bool anyKnown = std::any_of(trackIds.begin(), trackIds.end(),
                                    [&](const QString& id) { return db_.track(id).has_value(); });
  // Returns before a write is opened when no id is known. A mix of known and unknown ids goes on,
  // and deleteTracksOn skips the unknown ones.
  if (!anyKnown) return {};
  return db_.write(QStringLiteral("deleteTracks"),
                   [&] { return deleteTracksOn(db_.connection(), trackIds); });
}

QList<DeletedTrack> deleteTracksOn(DbConnection& c, const QStringList& trackIds) {
  QList<DeletedTrack> deleted;
  for (const QString& id : trackIds) {
    // Read before the deletion, because the artwork id and the path go with the row. An id given
    // twice finds no row the second time, so it is reported and counted once.
    const auto track = track_queries::byId(c, id);
    if (!track) continue;
    deleted.append(DeletedTrack{track->artworkId, track->filePath});
    playlist_queries::removeEntriesOfTrack(c, id);
    track_queries::remove(c, id);
  }
  if (!deleted.isEmpty())
    library_event_queries::insert(c, libraryEvent(QStringLiteral("remove"), deleted.size()));
  return deleted;
}

bool TrackRepository::numberTakenInAlbum(const QString& album, const QString& artist, qint64 number,
                                         const QString& exceptId) const {
  return db_.connection()
      .query("SELECT 1 FROM Track WHERE album = ? AND artist = ? AND trackNumber = ? AND id != ? LIMIT 1",
             album, artist, number, exceptId)
      .next();
}

bool TrackRepository::applyTagEdit(const QString& trackId, const TrackTagEdit& edit) {
  if (!byId(trackId)) return false;
  return db_.write(QStringLiteral("applyTagEdit"), [&] {
    DbConnection& c = db_.connection();
    c.execute(
        "UPDATE Track SET title = ?, artist = ?, album = ?, genre = ?, trackNumber = ?, artworkId = ?, "
        "searchText = ? WHERE id = ?",
        edit.title, edit.artist, edit.album, edit.genre, edit.trackNumber, edit.artworkId, edit.searchText,
        trackId);
    // Statements of their own, so that an unset size or time leaves the stored value as it is.
    if (edit.sizeBytes) c.execute("UPDATE Track SET sizeBytes = ? WHERE id = ?", *edit.sizeBytes, trackId);
    if (edit.modifiedAt) c.execute("UPDATE Track SET modifiedAt = ? WHERE id = ?", *edit.modifiedAt, trackId);
    return true;
  });
}

ImportResult TrackRepository::recordImport(const Track& added, const std::optional<QString>& relinkId,
                                           const std::function<void(Track&)>& refresh) {
  // Goes straight to the connection without db_.write, because recordImportOn opens the
  // transaction itself.
  return recordImportOn(db_.connection(), added, relinkId, refresh);
}

ImportResult recordImportOn(DbConnection& c, const Track& added, const std::optional<QString>& relinkId,
                            const std::function<void(Track&)>& refresh) {
  return c.write(QStringLiteral("import track"), [&] {
    // Looked up inside the transaction. A `relinkId` whose track is gone falls through to the
    // insert, just like an import without one.
    if (std::optional<Track> existing = relinkId ? track_queries::byId(c, *relinkId) : std::nullopt) {
      // `refresh` must leave the id alone, since update finds the row by it. This path records no
      // library event.
      refresh(*existing);
      track_queries::update(c, *existing);
      return ImportResult::Relinked;
    }
    track_queries::insert(c, added);
    library_event_queries::insert(c, libraryEvent(QStringLiteral("import"), 1));
    return ImportResult::Added;
  });
}

}  // namespace qlm

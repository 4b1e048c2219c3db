/*
 * Builds the playlist operations out of the statements in playlist_queries. The writes that depend
 * on stored state read it first, work out the result in memory and then store it inside one named
 * write. Entries whose track is gone stay in the table, and tracksOf skips them, so a position in
 * its list can differ from the position among the stored entries. That is why there are two moves:
 * move counts stored entries, moveShown counts the listed ones.
 */
#include "core/db/playlist_repository.h"

#include <QSet>
#include <algorithm>

#include "core/db/playlist_queries.h"
#include "core/db/record_values.h"

namespace qlm {

PlaylistRepository::PlaylistRepository(LibraryDatabase& db) : db_(db) {}

std::unique_ptr<LiveRecords<Playlist>> PlaylistRepository::all() const {
  // The closure refers to the database itself and not to this repository, so the repository may go
  // before the list does, but the database may not.
  return std::make_unique<LiveRecords<Playlist>>(
      db_.hub(), std::initializer_list{RecordType::Playlist},
      [&db = db_] { return playlist_queries::all(db.connection()); });
}

std::optional<Playlist> PlaylistRepository::byId(const QString& playlistId) const {
  return playlist_queries::byId(db_.connection(), playlistId);
}

std::unique_ptr<LiveRecords<PlaylistEntry>> PlaylistRepository::entriesQuery(
    const QString& playlistId) const {
  // The playlist id is captured by value, because the closure can run after the caller's string is
  // gone.
  return std::make_unique<LiveRecords<PlaylistEntry>>(
      db_.hub(), std::initializer_list{RecordType::PlaylistEntry},
      [&db = db_, playlistId] { return playlist_queries::entriesOf(db.connection(), playlistId); });
}

QList<Track> PlaylistRepository::tracksOf(const QString& playlistId) const {
  QList<Track> tracks;
  for (const PlaylistEntry& entry : playlist_queries::entriesOf(db_.connection(), playlistId))
    if (auto track = db_.track(entry.trackId)) tracks.append(std::move(*track));
  return tracks;
}

Playlist PlaylistRepository::create(const QString& name) {
  // The record is complete before the write, so the id and time returned are the ones stored.
  const Playlist playlist{
      .id = newRecordId(), .name = name, .createdAt = unixSecondsNow(), .isEditable = true};
  db_.write(QStringLiteral("createPlaylist"), [&] { playlist_queries::insert(db_.connection(), playlist); });
  return playlist;
}

void PlaylistRepository::rename(const QString& playlistId, const QString& name) {
  if (!byId(playlistId)) return;
  db_.write(QStringLiteral("renamePlaylist"),
            [&] { playlist_queries::rename(db_.connection(), playlistId, name); });
}

void PlaylistRepository::remove(const QString& playlistId) {
  if (!byId(playlistId)) return;
  db_.write(QStringLiteral("deletePlaylist"), [&] {
    // Entries and playlist go in the same write, so no entry is left pointing at a deleted
    // playlist.
    playlist_queries::removeEntriesOfPlaylist(db_.connection(), playlistId);
    playlist_queries::remove(db_.connection(), playlistId);
  });
}

int PlaylistRepository::addTracks(const QString& playlistId, const QStringList& trackIds) {
  QSet<QString> present;
  qint64 nextOrder = 0;
  for (const PlaylistEntry& entry : playlist_queries::entriesOf(db_.connection(), playlistId)) {
    present.insert(entry.trackId);
    // Stored orders may have gaps after removals, so the next one follows the largest and not the
    // count: orders 0, 1 and 5 give 6, and an empty playlist starts at 0.
    nextOrder = std::max(nextOrder, entry.sortOrder + 1);
  }
  QList<PlaylistEntry> added;
  for (const QString& trackId : trackIds) {
    if (present.contains(trackId)) continue;
    // Marking the id at once also drops repeats within the argument: with b already in the
    // playlist, a, b, a adds a single entry for a.
    present.insert(trackId);
    added.append(PlaylistEntry{
        .id = newRecordId(), .playlistId = playlistId, .trackId = trackId, .sortOrder = nextOrder++});
  }
  if (added.isEmpty()) return 0;
  db_.write(QStringLiteral("addTracks"), [&] {
    for (const PlaylistEntry& entry : added) playlist_queries::insertEntry(db_.connection(), entry);
  });
  return int(added.size());
}

void PlaylistRepository::move(const QString& playlistId, int from, int to) {
  QList<PlaylistEntry> entries = playlist_queries::entriesOf(db_.connection(), playlistId);
  const int n = int(entries.size());
  // An empty playlist always ends here, which the clamp below relies on, since its upper bound
  // would otherwise be -1.
  if (from < 0 || from >= n) return;
  entries.move(from, std::clamp(to, 0, n - 1));
  db_.write(QStringLiteral("movePlaylistEntry"), [&] {
    // Every entry is renumbered, not just the moved one, which also removes gaps and equal orders
    // left from before.
    for (int i = 0; i < n; ++i) playlist_queries::setEntryOrder(db_.connection(), entries[i].id, i);
  });
}

void PlaylistRepository::moveShown(const QString& playlistId, int from, int to) {
  QList<PlaylistEntry> entries = playlist_queries::entriesOf(db_.connection(), playlistId);
  QList<int> shown;  // the places in `entries` of the entries whose track exists
  for (int i = 0; i < int(entries.size()); ++i)
    if (db_.track(entries[i].trackId)) shown.append(i);
  const int n = int(shown.size());
  if (from < 0 || from >= n) return;
  to = std::clamp(to, 0, n - 1);
  // Taking the entry out shifts the target down by one when it lay below, which is where the moved
  // entry then belongs (after the target); above, it goes before the target: both at `target`.
  const int target = shown[to];
  // With stored entries A, x, B, C, where the track of x is gone, shown is 0, 2, 3. Moving 0 to 1
  // gives target 2: without A the list is x, B, C, and inserting at 2 makes it x, B, A, C, shown
  // as B, A, C.
  entries.insert(target, entries.takeAt(shown[from]));
  db_.write(QStringLiteral("movePlaylistEntry"), [&] {
    for (int i = 0; i < int(entries.size()); ++i)
      playlist_queries::setEntryOrder(db_.connection(), entries[i].id, i);
  });
}

void PlaylistRepository::removeEntry(const QString& playlistId, const QString& trackId) {
  db_.write(QStringLiteral("removeEntry"),
            [&] { playlist_queries::removeEntriesOfTrackIn(db_.connection(), playlistId, trackId); });
}

}  // namespace qlm

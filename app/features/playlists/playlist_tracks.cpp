/*
 * Keeps one playlist's tracks in memory and rereads them when a database change concerns them. The
 * change hub calls noteChanges, which compares the change with the ids collected by the last
 * reread and emits changed after a successful new read. The family hands out one shared object per
 * playlist id.
 */
#include "features/playlists/playlist_tracks.h"

#include "core/db/db_error.h"
#include "core/db/playlist_queries.h"
#include "core/utils/log_categories.h"

namespace qlm {

PlaylistTracks::PlaylistTracks(LibraryDatabase& db, std::shared_ptr<PlaylistRepository> repo,
                               QString playlistId)
    : db_(db), repo_(std::move(repo)), playlistId_(std::move(playlistId)) {
  connect(&db.hub(), &ChangeHub::changed, this, &PlaylistTracks::noteChanges);
  reread();
}

qint64 PlaylistTracks::durationMs() const {
  qint64 sum = 0;
  for (const Track& t : tracks_) sum += t.durationMs;
  return sum;
}

QStringList PlaylistTracks::artworkIds() const {
  QStringList ids;
  for (const Track& t : tracks_) {
    // A track without a cover takes no place: covers "", a, b, "", c give a, b, c.
    if (t.artworkId.isEmpty()) continue;
    ids.append(t.artworkId);
    if (ids.size() == 3) break;
  }
  return ids;
}

void PlaylistTracks::noteChanges(const LibraryChanges& changes) {
  bool touched = changes.everything || changes.touches(RecordType::PlaylistEntry);
  // Skipped when the first test already matched, and left at the first listed track that has an
  // entry here.
  for (auto id = changes.listedTracks.begin(); !touched && id != changes.listedTracks.end(); ++id)
    touched = entryTrackIds_.contains(*id);
  if (!touched) return;
  try {
    reread();
    emit changed();
  } catch (const DbError& e) {
    qCWarning(lcPlaylists).noquote() << "playlists: reading a playlist's tracks failed:" << e.what();
  }
}

void PlaylistTracks::reread() {
  tracks_ = repo_->tracksOf(playlistId_);
  // Entries of tracks that are gone stay watched: a restore may bring such a track back.
  entryTrackIds_.clear();
  for (const PlaylistEntry& entry : playlist_queries::entriesOf(db_.connection(), playlistId_))
    entryTrackIds_.insert(entry.trackId);
}

std::shared_ptr<PlaylistTracks> PlaylistTracksFamily::of(const QString& playlistId) {
  auto& member = members_[playlistId];
  // A new id starts as a null slot; if construction throws, the slot stays null and the next call
  // tries again.
  if (!member) member = std::make_shared<PlaylistTracks>(db_, repo_, playlistId);
  return member;
}

}  // namespace qlm

#pragma once
// The shared queries and writes on playlists and their entries: the live list of playlists, the
// entries and tracks of one playlist, creating, renaming and deleting a playlist, adding tracks,
// reordering and removing entries. A thin object over the open database, used on the UI thread.
// Each write is one transaction; database failures throw DbError and leave the library unchanged.
// Names are stored exactly as given: the screens check them first.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "core/db/library_database.h"
#include "core/db/live_records.h"
#include "core/db/playlist.h"
#include "core/db/playlist_entry.h"
#include "core/db/track.h"
#include "core/di/provider.h"

namespace qlm {

class PlaylistRepository {
 public:
  explicit PlaylistRepository(LibraryDatabase& db);

  /// Every playlist, newest first.
  std::unique_ptr<LiveRecords<Playlist>> all() const;
  std::optional<Playlist> byId(const QString& playlistId) const;
  /// The playlist's entries by ascending sortOrder.
  std::unique_ptr<LiveRecords<PlaylistEntry>> entriesQuery(const QString& playlistId) const;
  /// The playlist's tracks in entry order; entries whose track is gone are left out.
  QList<Track> tracksOf(const QString& playlistId) const;

  /// Adds a new editable playlist created now.
  Playlist create(const QString& name);
  /// Renames the playlist when it exists.
  void rename(const QString& playlistId, const QString& name);
  /// Deletes the playlist and its entries when it exists; the tracks stay.
  void remove(const QString& playlistId);
  /// Appends the ids not yet in the playlist (each once, in the given order) after its largest
  /// sortOrder; returns how many entries were added. The ids are not checked against the tracks.
  int addTracks(const QString& playlistId, const QStringList& trackIds);
  /// Moves the entry at `from` to `to` (clamped) and renumbers the entries 0..n-1.
  void move(const QString& playlistId, int from, int to);
  /// Moves an entry as the user sees the playlist: `from` and `to` count only the entries whose
  /// track exists (as tracksOf lists them), so entries of deleted tracks never shift the move.
  /// The moved entry takes the place of the one shown at `to` (clamped); all entries are then
  /// renumbered 0..n-1, those of deleted tracks keeping their places among the others.
  void moveShown(const QString& playlistId, int from, int to);
  /// Removes every entry of the track in the playlist.
  void removeEntry(const QString& playlistId, const QString& trackId);

 private:
  LibraryDatabase& db_;
};

inline const Provider<PlaylistRepository> playlistRepositoryProvider{
    "playlistRepositoryProvider",
    [](ProviderContainer& c) { return std::make_shared<PlaylistRepository>(c.read(realmProvider)); }};

}  // namespace qlm

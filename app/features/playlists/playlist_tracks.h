#pragma once
// The tracks of one playlist in entry order, as its row, its detail screen and the add-to-playlist
// sheet show them; entries whose track no longer exists are left out. Read at once when made, and
// again when the playlist's entries change or a change that track lists show touches one of its
// tracks (a new title, a deletion), at most once per event-loop turn; saved playback progress
// does not count. One member per playlist id, made on first use and kept while the container
// lives. UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QSet>
#include <memory>

#include "core/db/playlist_repository.h"
#include "features/library/library_tracks.h"

namespace qlm {

class PlaylistTracks : public TrackSource {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Playlist tracks come from the playlists screen")

 public:
  PlaylistTracks(LibraryDatabase& db, std::shared_ptr<PlaylistRepository> repo, QString playlistId);

  const QString& playlistId() const { return playlistId_; }
  /// A new list instance after every change.
  const TrackList& tracks() const override { return tracks_; }
  bool loading() const override { return false; }
  QString error() const override { return {}; }
  /// The sum of the tracks' durations.
  qint64 durationMs() const;
  /// The first three covers of the tracks, in order, leaving out tracks without one.
  QStringList artworkIds() const;

 private:
  void noteChanges(const LibraryChanges& changes);
  void reread();

  LibraryDatabase& db_;
  std::shared_ptr<PlaylistRepository> repo_;
  QString playlistId_;
  TrackList tracks_;
  QSet<QString> entryTrackIds_;
};

/// The playlist tracks of every playlist asked for.
class PlaylistTracksFamily {
 public:
  PlaylistTracksFamily(LibraryDatabase& db, std::shared_ptr<PlaylistRepository> repo)
      : db_(db), repo_(std::move(repo)) {}

  std::shared_ptr<PlaylistTracks> of(const QString& playlistId);

 private:
  LibraryDatabase& db_;
  std::shared_ptr<PlaylistRepository> repo_;
  QHash<QString, std::shared_ptr<PlaylistTracks>> members_;
};

inline const Provider<PlaylistTracksFamily> playlistTracksProvider{
    "playlistTracksProvider", [](ProviderContainer& c) {
      return std::make_shared<PlaylistTracksFamily>(c.read(realmProvider),
                                                    c.shared(playlistRepositoryProvider));
    }};

}  // namespace qlm

#pragma once
// Every playlist in natural name order ("mix 1", "Mix 9", "Mix 10"), as the playlists screen and
// the add-to-playlist sheet list them. Read at once when made, and again after every change of
// the playlists, announced at most once per event-loop turn. Lives as long as the container.
// UI thread only.

#include <QList>
#include <QObject>
#include <memory>

#include "core/db/playlist_repository.h"

namespace qlm {

class PlaylistsList : public QObject {
  Q_OBJECT

 public:
  explicit PlaylistsList(std::shared_ptr<PlaylistRepository> repo);

  const QList<Playlist>& playlists() const { return sorted_; }
  /// The playlist with this id, or null.
  const Playlist* find(const QString& id) const;

 signals:
  void changed();

 private:
  void reread();

  std::shared_ptr<PlaylistRepository> repo_;
  std::unique_ptr<LiveRecords<Playlist>> live_;
  QList<Playlist> sorted_;
};

inline const Provider<PlaylistsList> playlistsProvider{
    "playlistsProvider", [](ProviderContainer& c) {
      return std::make_shared<PlaylistsList>(c.shared(playlistRepositoryProvider));
    }};

}  // namespace qlm

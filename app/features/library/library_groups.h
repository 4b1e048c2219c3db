#pragma once
// The albums, artists and genres of the library (`groupsProvider`) and the tracks of one of them
// (`groupTracksProvider`), both following the all-tracks list. Groups of a section are made once
// per list and kept until the list changes.

#include <QObject>
#include <array>
#include <optional>

#include "features/library/library_tracks.h"
#include "features/library/track_group.h"

namespace qlm {

class LibraryGroups : public QObject {
  Q_OBJECT

 public:
  explicit LibraryGroups(std::shared_ptr<LibraryTracks> allTracks);

  /// Loading and failure are those of the all-tracks list.
  bool loading() const { return allTracks_->loading(); }
  QString error() const { return allTracks_->error(); }
  /// The groups of albums, artists or genres, sorted by lower-cased name.
  const QList<TrackGroup>& groupsOf(AppSection section);
  /// The tracks of one group in title order; empty while loading, failed or when it is gone.
  TrackList tracksOf(const GroupRef& group) const;

 signals:
  void changed();

 private:
  std::shared_ptr<LibraryTracks> allTracks_;
  std::array<std::optional<QList<TrackGroup>>, 3> groups_;  // albums, artists, genres
};

inline const Provider<LibraryGroups> groupsProvider{
    "groupsProvider",
    [](ProviderContainer& c) { return std::make_shared<LibraryGroups>(c.shared(allTracksProvider)); }};

}  // namespace qlm

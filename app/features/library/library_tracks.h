#pragma once
// A library track list that screens watch: the tracks of one live query of the track repository,
// given again after every change that lists show (saved playback progress is left out). It is
// loading until the first list arrives, one event-loop turn after it is made, so that building
// the window never waits for the query, and while start-up still reads the library into memory.

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "core/db/track_repository.h"
#include "features/library/track_sorting.h"

namespace qlm {

class LibraryTracks : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Library track lists come from the provider container")
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(int count READ count NOTIFY changed)

 public:
  using Query = std::function<std::unique_ptr<LiveTrackResults>(const TrackRepository&)>;

  LibraryTracks(std::shared_ptr<TrackRepository> repo, Query query);

  bool loading() const { return loading_; }
  /// The failure text when the query failed, else empty.
  QString error() const { return error_; }
  int count() const { return int(tracks_.size()); }
  /// The current list: a new instance after every change.
  const TrackList& tracks() const { return tracks_; }

 signals:
  void changed();

 private:
  void load();
  void reread();

  std::shared_ptr<TrackRepository> repo_;
  Query query_;
  std::unique_ptr<LiveTrackResults> results_;
  TrackList tracks_;
  bool loading_ = true;
  QString error_;
};

/// All tracks by title.
inline const Provider<LibraryTracks> allTracksProvider{
    "allTracksProvider", [](ProviderContainer& c) {
      return std::make_shared<LibraryTracks>(c.shared(trackRepositoryProvider),
                                             [](const TrackRepository& r) { return r.all(); });
    }};

/// The favourites by favourite order, then title.
inline const Provider<LibraryTracks> favoriteTracksProvider{
    "favoriteTracksProvider", [](ProviderContainer& c) {
      return std::make_shared<LibraryTracks>(c.shared(trackRepositoryProvider),
                                             [](const TrackRepository& r) { return r.favorites(); });
    }};

}  // namespace qlm

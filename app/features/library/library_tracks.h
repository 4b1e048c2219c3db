#pragma once
// A library track list that screens watch: the tracks of one live query of the track repository,
// given again after every change that lists show (saved playback progress is left out). It is
// loading until the first list arrives, one event-loop turn after it is made, so that building
// the window never waits for the query, and while start-up still reads the library into memory.
// A long list is copied out of the query's snapshots on a worker, so a change reaches the watchers
// a moment later and never holds the UI thread. While changes keep coming (an import records a few
// tracks at a time), the list is given again at most every kRefreshEveryMs: a change after a quiet
// spell, and the end of start-up's load, show at once, and the last change always shows.
// A change that leaves every track at its place and changes a few of them (a listen: a play count
// and a last-played time) is told as those tracks alone (`tracksUpdated`) and costs what it
// changed: the whole list is made again only when someone reads it.

#include <QtQml/qqmlregistration.h>
#include <QFutureWatcher>
#include <QHash>
#include <functional>
#include <memory>
#include <optional>

#include "core/db/track_repository.h"
#include "core/utils/clock.h"
#include "features/library/track_source.h"

namespace qlm {

class LibraryTracks : public TrackSource {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Library track lists come from the provider container")

 public:
  using Query = std::function<std::unique_ptr<LiveTrackResults>(const TrackRepository&)>;

  /// The least time between two lists given while changes keep coming: about 4-5 a second.
  static constexpr qint64 kRefreshEveryMs = 220;

  LibraryTracks(std::shared_ptr<TrackRepository> repo, Clock& clock, Query query);
  ~LibraryTracks() override;

  bool loading() const override { return loading_; }
  QString error() const override { return error_; }
  const TrackList& tracks() const override;
  /// Made the usual way, on a worker for a long list, and then `changed`.
  void giveWholeList() override;

  /// At most this many tracks are told as updated in place; more make the list anew.
  static constexpr int kMaxUpdatedInPlace = 64;

 private:
  void load();
  void reread();
  void refreshSoon();
  void refresh();
  bool updateInPlace(const TrackSnapshot& next);
  void show(TrackList tracks, TrackSnapshot from);

  std::shared_ptr<TrackRepository> repo_;
  Clock& clock_;
  Query query_;
  std::unique_ptr<LiveTrackResults> results_;
  // The list given, and what changed in place since (by position), written into it when read.
  mutable TrackList tracks_;
  mutable QHash<int, TrackPtr> updates_;
  TrackSnapshot shownFrom_;  // the query's tracks that tracks_ with its updates shows
  TrackSnapshot copyingFrom_;
  bool wholeListWanted_ = false;  // the next refresh gives the whole list, whatever changed
  bool loading_ = true;
  QString error_;
  QFutureWatcher<TrackList> copying_;
  quint64 generation_ = 0;         // changes of the query's results
  quint64 copyingGeneration_ = 0;  // the change the running copy shows
  std::optional<qint64> lastRefreshMs_;
  std::unique_ptr<ClockTimer> refreshTimer_;  // a refresh held back while changes keep coming
};

/// All tracks by title.
inline const Provider<LibraryTracks> allTracksProvider{
    "allTracksProvider", [](ProviderContainer& c) {
      return std::make_shared<LibraryTracks>(c.shared(trackRepositoryProvider), c.read(clockProvider),
                                             [](const TrackRepository& r) { return r.all(); });
    }};

/// The favourites by favourite order, then title.
inline const Provider<LibraryTracks> favoriteTracksProvider{
    "favoriteTracksProvider", [](ProviderContainer& c) {
      return std::make_shared<LibraryTracks>(c.shared(trackRepositoryProvider), c.read(clockProvider),
                                             [](const TrackRepository& r) { return r.favorites(); });
    }};

}  // namespace qlm

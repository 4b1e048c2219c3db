#pragma once
// The six smart lists over the whole library, as the smart-list screens read them. They follow
// the library's list (every change but saved progress) and the week's listens, and announce a
// change at most once per event-loop turn however many of those arrive together (a listen changes
// both). Each list is computed when first read after a change: the overview reads only the first
// few tracks of each, and only an open list is sorted whole. UI thread only.

#include <QObject>
#include <array>
#include <memory>
#include <optional>

#include "core/di/provider.h"
#include "features/playlists/smart/smart_list_sorter.h"

namespace qlm {

class SmartLists : public QObject {
  Q_OBJECT

 public:
  SmartLists(std::shared_ptr<LibraryTracks> library, std::shared_ptr<WeeklyPlays> weeklyPlays);

  /// True until the library's list has arrived.
  bool loading() const { return library_->loading(); }
  /// The library holds no track at all.
  bool libraryEmpty() const { return library_->tracks().isEmpty(); }
  /// The first `count` tracks of the list.
  TrackList first(SmartList list, int count);
  /// The whole list.
  TrackList all(SmartList list);

  /// How many tracks each overview section shows.
  static constexpr int kOverviewCount = 15;

 signals:
  void changed();

 private:
  void noteChange();

  std::shared_ptr<LibraryTracks> library_;
  std::shared_ptr<WeeklyPlays> weeklyPlays_;
  SmartListSorter sorter_;
  struct Cached {
    int count = -1;  // -1: the whole list
    TrackList tracks;
  };
  std::array<std::optional<Cached>, kSmartLists.size()> cache_;
  bool changePending_ = false;
};

inline const Provider<SmartLists> smartTracksProvider{
    "smartTracksProvider", [](ProviderContainer& c) {
      return std::make_shared<SmartLists>(c.shared(allTracksProvider), c.shared(weeklyPlaysProvider));
    }};

}  // namespace qlm

#pragma once
// Computes smart lists over one library list again and again, keeping the title order between
// runs (see TitleOrder), so that a recomputation after a listen compares integers only. The
// overview asks for the first few tracks of each list, which a partial sort finds without
// sorting the rest.

#include "features/playlists/smart/smart_list.h"
#include "features/playlists/title_order.h"

namespace qlm {

class SmartListSorter {
 public:
  /// The first `limit` tracks of the list (all of them when `limit` is below 0).
  TrackList sorted(SmartList list, const TrackList& tracks, const WeeklyPlayCounts& weeklyPlays,
                   int limit = -1);

 private:
  TitleOrder titles_;
};

}  // namespace qlm

#pragma once
// A sorted track list together with the keys it was sorted by, and the step from one such list to
// the next. When a list only gains or loses tracks (an import into the library, a deletion) under
// the same sort choice, the next sorted list is a merge: only the new tracks get keys, and the
// result equals a full sort of the new list. Pure values, safe to compute on a worker.

#include <memory>
#include <optional>

#include "features/library/track_filter.h"
#include "features/library/track_sorting.h"

namespace qlm {

struct SortedTracks {
  TrackList source;  ///< the caller's tracks in its own order
  SortChoice choice;
  TrackList sorted;
  QList<SortKey> keys;  ///< keys[i] is the key of sorted[i] for choice.field
  /// The search texts of `sorted`, when they were made with it (on a worker, for long lists).
  std::shared_ptr<const TrackSearchIndex> searchIndex;
};

/// The row changes that turn one sorted list into the next, for a list model.
struct SortSteps {
  QList<int> removed;   ///< rows of the old sorted list, ascending
  QList<int> inserted;  ///< rows of the new sorted list, ascending
  QList<int> changed;   ///< rows of the new sorted list whose track changed but kept its place
};

struct SortUpdate {
  SortedTracks result;
  /// None when the new list is not the old one with tracks added, removed or changed in place:
  /// another choice, a reordered source, duplicate ids, or too many steps to be worth showing.
  std::optional<SortSteps> steps;
};

/// Drops `list` on a worker when it is long: freeing 100 000 tracks, their keys and search texts
/// takes tens of milliseconds, which the UI thread must not spend when it held the last reference.
void releaseInBackground(SortedTracks list);

/// `source` sorted by `choice` from scratch.
SortedTracks sortWithKeys(const TrackList& source, SortChoice choice);

/// `source` sorted by `choice`, merged into `previous` where that gives the same result.
SortUpdate resort(const SortedTracks& previous, const TrackList& source, SortChoice choice);

}  // namespace qlm

#pragma once
// A sorted track list together with the keys it was sorted by, and the step from one such list to
// the next. When a list only gains or loses tracks (an import into the library, a deletion) under
// the same sort choice, the next sorted list is a merge: only the new tracks get keys, and the
// result equals a full sort of the new list. The sorted list is the source's positions in sorted
// order, so it shares the source's tracks instead of holding a second copy of them. Pure values,
// safe to compute on a worker.

#include <memory>
#include <optional>

#include "features/library/track_filter.h"
#include "features/library/track_sorting.h"

namespace qlm {

class TrackPlaces;

struct SortedTracks {
  TrackList source;  ///< the caller's tracks in its own order
  SortChoice choice;
  QList<int> order;     ///< order[i] is the position in `source` of the i-th sorted track
  QList<SortKey> keys;  ///< keys[i] is the key of the i-th sorted track for choice.field
  /// The search texts of the sorted tracks, when they were made with them (on a worker, for long
  /// lists).
  std::shared_ptr<const TrackSearchIndex> searchIndex;
  /// Where each track stands, when they were made with the list (on a worker, for long lists).
  std::shared_ptr<const TrackPlaces> places;

  int size() const { return int(order.size()); }
  bool isEmpty() const { return order.isEmpty(); }
  /// The i-th sorted track.
  const Track& at(int i) const { return source[order[i]]; }
  /// The sorted tracks as a list of their own.
  TrackList tracks() const;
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
  /// another choice, a reordered source, duplicate ids (unless every track kept its position in
  /// the source), or too many steps to be worth showing.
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

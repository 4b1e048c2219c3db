#pragma once
// Where each track stands in one sorted list, found by its id without reading the list: the
// playing track's row at each change of song, the rows of a listened track. The ids' hashes are
// kept sorted with their places, 8 bytes a track; a hash that two ids share is told apart by
// reading those places' ids. A pure value, made on the sorting worker with a long list.

#include <QList>
#include <vector>

#include "features/library/sorted_tracks.h"

namespace qlm {

class TrackPlaces {
 public:
  /// The places of `list`'s tracks.
  explicit TrackPlaces(const SortedTracks& list);

  /// The places in `list`, the list this was made of or one with the same tracks at the same
  /// places, of the tracks with `id`, ascending; none for an empty id.
  QList<int> of(const QString& id, const SortedTracks& list) const;

 private:
  struct Entry {
    quint32 hash;
    int place;
    friend bool operator<(const Entry& a, const Entry& b) {
      return a.hash != b.hash ? a.hash < b.hash : a.place < b.place;
    }
  };
  std::vector<Entry> entries_;
};

}  // namespace qlm

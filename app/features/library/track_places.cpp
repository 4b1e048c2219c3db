/*
 * Builds an index of id hashes, sorted by hash and then place, and answers lookups by binary
 * search, reading ids only where the hash matches.
 */
#include "features/library/track_places.h"

#include <QHash>
#include <algorithm>

namespace qlm {

namespace {

quint32 hashOf(const QString& id) { return quint32(qHash(id)); }

}  // namespace

TrackPlaces::TrackPlaces(const SortedTracks& list) {
  entries_.reserve(size_t(list.size()));
  for (int i = 0; i < list.size(); ++i) entries_.push_back({hashOf(list.at(i).id), i});
  std::sort(entries_.begin(), entries_.end());
}

QList<int> TrackPlaces::of(const QString& id, const SortedTracks& list) const {
  QList<int> places;
  if (id.isEmpty()) return places;
  const quint32 hash = hashOf(id);
  // Place 0 is the lowest possible, so the search lands on the hash's first entry and the matches
  // come out ascending.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), Entry{hash, 0});
  for (; it != entries_.end() && it->hash == hash; ++it)
    if (list.at(it->place).id == id) places.append(it->place);
  return places;
}

}  // namespace qlm

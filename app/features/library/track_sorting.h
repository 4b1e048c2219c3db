#pragma once
// Sorting of track lists by a sort choice. Keys are computed once per track (decorate, sort,
// undecorate) and ties keep the given order, so the sort is stable.

#include <QList>

#include "core/db/track.h"
#include "features/library/natural_key.h"
#include "features/library/sort_choice.h"

namespace qlm {

using TrackList = QList<Track>;

/// The ascending key of a track for one field: a natural key for the text fields, a number for
/// the others (negated where the newest or most played comes first), nothing for custom.
struct SortKey {
  NaturalKey text;
  qint64 number = 0;

  int compare(const SortKey& other) const {
    if (const int c = text.compare(other.text)) return c;
    return number < other.number ? -1 : (number > other.number ? 1 : 0);
  }
  bool operator==(const SortKey& other) const = default;
};

SortKey sortKeyOf(const Track& track, SortField field);
QList<SortKey> sortKeysOf(const TrackList& tracks, SortField field);

/// The positions of tracks with these keys in sorted order: ascending by key, ties by position;
/// descending reverses the whole ascending result (equal keys then come in reverse given order).
QList<int> orderOfKeys(const QList<SortKey>& keys, bool ascending);

/// The positions of `tracks` in sorted order: for custom the given order; descending reverses the
/// whole ascending result (equal keys then come in reverse given order).
QList<int> sortedOrder(const TrackList& tracks, SortChoice choice);

/// A new sorted list, or the given list itself when it has fewer than 2 tracks.
TrackList sortTracks(const TrackList& tracks, SortChoice choice);

}  // namespace qlm

#pragma once
// Sorting of track lists by a sort choice. Keys are computed once per track (decorate, sort,
// undecorate) and ties keep the given order, so the sort is stable.

#include <QList>

#include "core/db/track.h"
#include "features/library/sort_choice.h"

namespace qlm {

using TrackList = QList<Track>;

/// The positions of `tracks` in sorted order: for custom the given order; descending reverses the
/// whole ascending result (equal keys then come in reverse given order).
QList<int> sortedOrder(const TrackList& tracks, SortChoice choice);

/// A new sorted list, or the given list itself when it has fewer than 2 tracks.
TrackList sortTracks(const TrackList& tracks, SortChoice choice);

}  // namespace qlm

/*
 * Sorts positions rather than tracks: the keys are computed in parallel parts, the positions are
 * sorted by them, and sortTracks copies the tracks out in that order. sortedOrder joins the steps
 * and makes no keys for the custom order; a caller that already has keys can go straight to
 * orderOfKeys.
 */
#include "features/library/track_sorting.h"

#include <algorithm>
#include <numeric>

#include "core/utils/parallel_parts.h"
#include "features/library/row_texts.h"

namespace qlm {

SortKey sortKeyOf(const Track& t, SortField field) {
  switch (field) {
    case SortField::name:
      return {NaturalKey(withoutAudioExtension(fileNameOf(t))), 0};
    case SortField::title:
      return {NaturalKey(t.title), 0};
    case SortField::artist:
      return {NaturalKey(t.artist), 0};
    case SortField::album:
      return {NaturalKey(t.album), 0};
    case SortField::genre:
      return {NaturalKey(t.genre), 0};
    case SortField::date:
      // Negated so that the newest comes first when ascending: times 100 and 200 become -100 and
      // -200, and -200 sorts first.
      return {{}, -t.addedAt};
    case SortField::trackNumber:
      return {{}, t.trackNumber};
    case SortField::duration:
      return {{}, t.durationMs};
    case SortField::size:
      return {{}, t.sizeBytes};
    case SortField::recentlyPlayed:
      return {{}, -t.lastPlayedAt};
    case SortField::mostPlayed:
      return {{}, -t.playCount};
    case SortField::custom:
      // Custom has no key of its own. The empty keys are all equal, so sorting by them would keep
      // the given order.
      break;
  }
  return {};
}

QList<SortKey> sortKeysOf(const TrackList& tracks, SortField field) {
  QList<SortKey> keys(tracks.size());
  // Taking the pointer once, before the threads start, keeps them from going through the list's
  // own non-const access, which checks for sharing at each call.
  SortKey* out = keys.data();  // written by each part's thread in its own range
  inParallelParts(tracks.size(), [&](qsizetype begin, qsizetype end) {
    for (qsizetype i = begin; i < end; ++i) out[i] = sortKeyOf(tracks[i], field);
  });
  return keys;
}

QList<int> orderOfKeys(const QList<SortKey>& keys, bool ascending) {
  QList<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  // Equal keys keep their positions' order: no two elements compare equal.
  parallelSort(order.begin(), order.size(), [&keys](int a, int b) {
    const int c = keys[a].compare(keys[b]);
    return c < 0 || (c == 0 && a < b);
  });
  // Keys 5, 3, 5 give the ascending order 1, 0, 2; reversed it is 2, 0, 1, so the two equal keys
  // swap as well.
  if (!ascending) std::reverse(order.begin(), order.end());
  return order;
}

QList<int> sortedOrder(const TrackList& tracks, SortChoice choice) {
  if (choice.field == SortField::custom) {
    QList<int> given(tracks.size());
    std::iota(given.begin(), given.end(), 0);
    if (!choice.ascending) std::reverse(given.begin(), given.end());
    return given;
  }
  return orderOfKeys(sortKeysOf(tracks, choice.field), choice.ascending);
}

TrackList sortTracks(const TrackList& tracks, SortChoice choice) {
  if (tracks.size() < 2) return tracks;
  TrackList sorted;
  sorted.reserve(tracks.size());
  for (int i : sortedOrder(tracks, choice)) sorted.append(tracks[i]);
  return sorted;
}

}  // namespace qlm

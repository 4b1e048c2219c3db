#include "features/library/track_sorting.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "features/library/natural_key.h"
#include "features/library/row_texts.h"

namespace qlm {

namespace {

template <class Key>
QList<int> orderByKey(const TrackList& tracks, Key (*keyOf)(const Track&)) {
  std::vector<std::pair<Key, int>> keyed;
  keyed.reserve(tracks.size());
  for (int i = 0; i < tracks.size(); ++i) keyed.emplace_back(keyOf(tracks[i]), i);
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first < b.first) return true;
    if (b.first < a.first) return false;
    return a.second < b.second;
  });
  QList<int> order;
  order.reserve(tracks.size());
  for (const auto& k : keyed) order.append(k.second);
  return order;
}

QList<int> orderFor(const TrackList& tracks, SortField field) {
  switch (field) {
    case SortField::name:
      return orderByKey<NaturalKey>(tracks, [](const Track& t) {
        return NaturalKey(withoutAudioExtension(fileNameOf(t)));
      });
    case SortField::title: return orderByKey<NaturalKey>(tracks, [](const Track& t) { return NaturalKey(t.title); });
    case SortField::artist: return orderByKey<NaturalKey>(tracks, [](const Track& t) { return NaturalKey(t.artist); });
    case SortField::album: return orderByKey<NaturalKey>(tracks, [](const Track& t) { return NaturalKey(t.album); });
    case SortField::genre: return orderByKey<NaturalKey>(tracks, [](const Track& t) { return NaturalKey(t.genre); });
    case SortField::date: return orderByKey<qint64>(tracks, [](const Track& t) { return -t.addedAt; });
    case SortField::trackNumber: return orderByKey<qint64>(tracks, [](const Track& t) { return t.trackNumber; });
    case SortField::duration: return orderByKey<qint64>(tracks, [](const Track& t) { return t.durationMs; });
    case SortField::size: return orderByKey<qint64>(tracks, [](const Track& t) { return t.sizeBytes; });
    case SortField::recentlyPlayed:
      return orderByKey<qint64>(tracks, [](const Track& t) { return -t.lastPlayedAt; });
    case SortField::mostPlayed: return orderByKey<qint64>(tracks, [](const Track& t) { return -t.playCount; });
    case SortField::custom: break;
  }
  QList<int> given(tracks.size());
  std::iota(given.begin(), given.end(), 0);
  return given;
}

}  // namespace

QList<int> sortedOrder(const TrackList& tracks, SortChoice choice) {
  QList<int> order = orderFor(tracks, choice.field);
  if (!choice.ascending) std::reverse(order.begin(), order.end());
  return order;
}

TrackList sortTracks(const TrackList& tracks, SortChoice choice) {
  if (tracks.size() < 2) return tracks;
  TrackList sorted;
  sorted.reserve(tracks.size());
  for (int i : sortedOrder(tracks, choice)) sorted.append(tracks[i]);
  return sorted;
}

}  // namespace qlm

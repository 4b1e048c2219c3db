/*
 * Ranks titles by sorting positions rather than tracks, then writes each place back to its
 * position. The ids, titles and ranks of the last call are kept together, so an unchanged list
 * returns the stored ranks.
 */
#include "features/playlists/title_order.h"

#include <algorithm>
#include <numeric>

namespace qlm {

bool TitleOrder::sameAsLast(const TrackList& tracks) const {
  if (size_t(tracks.size()) != lastIds_.size()) return false;
  for (qsizetype i = 0; i < tracks.size(); ++i)
    if (tracks[i].id != lastIds_[i] || tracks[i].title != lastTitles_[i]) return false;
  return true;
}

const std::vector<int>& TitleOrder::rank(const TrackList& tracks) {
  if (sameAsLast(tracks)) return ranks_;

  QHash<QString, Known> keys;
  keys.reserve(tracks.size());
  std::vector<NaturalKey> keyOf(tracks.size());
  lastIds_.assign(tracks.size(), {});
  lastTitles_.assign(tracks.size(), {});
  for (qsizetype i = 0; i < tracks.size(); ++i) {
    const Track& t = tracks[i];
    lastIds_[i] = t.id;
    lastTitles_[i] = t.title;
    const auto known = keys_.constFind(t.id);
    // A key is reused only while the title is the same, as a retitled track keeps its id.
    keyOf[i] = known != keys_.constEnd() && known->title == t.title ? known->key : NaturalKey(t.title);
    keys.insert(t.id, Known{t.title, keyOf[i]});
  }
  // Replacing the map drops the keys of tracks no longer listed.
  keys_ = std::move(keys);

  std::vector<int> order(tracks.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return keyOf[a] < keyOf[b]; });
  ranks_.assign(tracks.size(), 0);
  for (size_t place = 0, rank = 0; place < order.size(); ++place) {
    // The rank moves on only where the key grows: keys A, B, B, C get 0, 1, 1, 3.
    if (place > 0 && keyOf[order[place - 1]] < keyOf[order[place]]) rank = place;
    ranks_[order[place]] = int(rank);
  }
  return ranks_;
}

}  // namespace qlm

/*
 * Picks and orders the tracks of one list. Each track that is not missing gets its title rank and
 * its position, keysOf() decides whether it qualifies and fills in the sort keys, and only these
 * small entries are sorted. Tracks are copied at the very end, through the stored positions and
 * just for the part asked for.
 */
#include "features/playlists/smart/smart_list_sorter.h"

#include <algorithm>
#include <vector>

namespace qlm {

namespace {

// One qualifying track with its keys, smaller first: the list's first key, its second key, then
// the title's rank.
struct Entry {
  qint64 first = 0;
  qint64 second = 0;
  int titleRank = 0;
  int index = 0;

  bool operator<(const Entry& o) const {
    if (first != o.first) return first < o.first;
    // A list that sets no second key leaves it at 0 in all its entries, so equal first keys go
    // straight to the title rank.
    if (second != o.second) return second < o.second;
    return titleRank < o.titleRank;
  }
};

// Whether `t` belongs to the list, and its keys when it does; descending keys are negated.
bool keysOf(SmartList list, const Track& t, int weekly, Entry& e) {
  switch (list) {
    case SmartList::weeklyChart:
      if (weekly < 1) return false;
      // Negated so that more listens come first: 7 and 3 listens become -7 and -3, and -7 is the
      // smaller.
      e.first = -weekly;
      e.second = -t.lastPlayedAt;
      return true;
    case SmartList::recentlyPlayed:
      if (t.playCount < 1) return false;
      e.first = -t.lastPlayedAt;
      return true;
    case SmartList::mostListened:
      if (t.playCount < 1) return false;
      e.first = -t.playCount;
      return true;
    case SmartList::recentlyAdded:
      e.first = -t.addedAt;
      return true;
    case SmartList::recommended:
      e.first = t.addedAt;
      return true;
    case SmartList::lessPlayed:
      e.first = t.playCount;
      return true;
  }
  return false;
}

}  // namespace

TrackList SmartListSorter::sorted(SmartList list, const TrackList& tracks,
                                  const WeeklyPlayCounts& weeklyPlays, int limit) {
  const std::vector<int>& ranks = titles_.rank(tracks);
  const bool weekly = list == SmartList::weeklyChart;
  std::vector<Entry> entries;
  entries.reserve(weekly ? weeklyPlays.size() : tracks.size());
  for (int i = 0; i < int(tracks.size()); ++i) {
    const Track& t = tracks[i];
    if (t.isMissing) continue;
    Entry e{.titleRank = ranks[i], .index = i};
    if (keysOf(list, t, weekly ? weeklyPlays.value(t.id) : 0, e)) entries.push_back(e);
  }
  // A limit above the number of entries is cut to it: 15 asked of 4 entries gives 4 and a full
  // sort, while 15 of 2000 puts only the first 15 in order.
  const size_t count = limit < 0 ? entries.size() : std::min(entries.size(), size_t(limit));
  if (count == entries.size())
    std::sort(entries.begin(), entries.end());
  else
    std::partial_sort(entries.begin(), entries.begin() + qsizetype(count), entries.end());

  TrackList result;
  result.reserve(qsizetype(count));
  for (size_t k = 0; k < count; ++k) result.append(tracks[entries[k].index]);
  return result;
}

}  // namespace qlm

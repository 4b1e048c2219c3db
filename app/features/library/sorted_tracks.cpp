#include "features/library/sorted_tracks.h"

#include <QHash>
#include <QThreadPool>
#include <algorithm>
#include <functional>
#include <vector>

namespace qlm {

namespace {

// Beyond this many inserted and removed rows a view is better off rebuilt than told row by row.
constexpr qsizetype kMaxSteps = 256;

// The full sort's order: by key, ties by position in the source; descending is its exact reverse.
bool precedes(const SortKey& a, int aPosition, const SortKey& b, int bPosition, bool ascending) {
  const int c = a.compare(b);
  if (ascending) return c < 0 || (c == 0 && aPosition < bPosition);
  return c > 0 || (c == 0 && aPosition > bPosition);
}

// Whether `next` holds the tracks of `previous`, by id, at the same positions: the list changed in
// place (a listen, an edit of tags), so no track needs looking up by its id.
bool samePositions(const TrackList& previous, const TrackList& next) {
  if (previous.size() != next.size()) return false;
  for (qsizetype i = 0; i < next.size(); ++i)
    if (previous[i].id != next[i].id) return false;
  return true;
}

// Positions in the source by track id; none when an id occurs twice, which a merge cannot follow.
std::optional<QHash<QString, int>> positionsById(const TrackList& tracks) {
  QHash<QString, int> positions;
  positions.reserve(tracks.size());
  for (int i = 0; i < tracks.size(); ++i) {
    positions.insert(tracks[i].id, i);
    if (positions.size() != i + 1) return std::nullopt;
  }
  return positions;
}

struct Kept {
  int oldRow;
  int position;  // in the new source
  bool changed;
};

struct Added {
  int position;
  SortKey key;
};

}  // namespace

TrackList SortedTracks::tracks() const {
  TrackList list;
  list.reserve(order.size());
  for (int position : order) list.append(source[position]);
  return list;
}

SortedTracks sortWithKeys(const TrackList& source, SortChoice choice) {
  const QList<SortKey> keys = sortKeysOf(source, choice.field);
  SortedTracks result{source, choice, orderOfKeys(keys, choice.ascending), {}, nullptr, nullptr};
  result.keys.reserve(source.size());
  for (int i : std::as_const(result.order)) result.keys.append(keys[i]);
  return result;
}

SortUpdate resort(const SortedTracks& previous, const TrackList& source, SortChoice choice) {
  const auto full = [&] { return SortUpdate{sortWithKeys(source, choice), std::nullopt}; };
  if (previous.choice != choice || previous.isEmpty() || source.isEmpty()) return full();
  // Each old row's position in the new source (-1: gone).
  std::function<int(int row)> newPosition;
  std::optional<QHash<QString, int>> positions;
  if (samePositions(previous.source, source)) {
    newPosition = [&previous](int row) { return previous.order[row]; };
  } else {
    positions = positionsById(source);
    if (!positions) return full();
    newPosition = [&](int row) { return positions->value(previous.at(row).id, -1); };
  }
  const bool ascending = choice.ascending;
  const QList<SortKey>& oldKeys = previous.keys;

  // The tracks that stay where they were: same id, same key, and still in the full sort's order.
  SortSteps steps;
  std::vector<char> isKept(source.size(), 0);
  std::vector<Kept> kept;
  kept.reserve(previous.size());
  for (int row = 0; row < previous.size(); ++row) {
    const Track& was = previous.at(row);
    const int position = newPosition(row);
    if (position >= 0 && isKept[position]) return full();
    const Track& now = position >= 0 ? source[position] : was;
    const bool changed = position >= 0 && !(now == was);
    if (position < 0 || (changed && !(sortKeyOf(now, choice.field) == oldKeys[row]))) {
      steps.removed.append(row);  // a track whose key changed moves: removed here, added below
      continue;
    }
    if (!kept.empty()) {
      const Kept& last = kept.back();
      if (!precedes(oldKeys[last.oldRow], last.position, oldKeys[row], position, ascending)) return full();
    }
    isKept[position] = 1;
    kept.push_back({row, position, changed});
  }

  std::vector<Added> added;
  for (int position = 0; position < source.size(); ++position) {
    if (!isKept[position]) added.push_back({position, sortKeyOf(source[position], choice.field)});
  }
  std::sort(added.begin(), added.end(), [ascending](const Added& a, const Added& b) {
    return precedes(a.key, a.position, b.key, b.position, ascending);
  });

  SortedTracks result{source, choice, {}, {}, nullptr, nullptr};
  result.order.reserve(source.size());
  result.keys.reserve(source.size());
  size_t nextAdded = 0;
  size_t nextKept = 0;
  while (nextKept < kept.size() || nextAdded < added.size()) {
    const int row = result.size();
    const bool takeAdded = nextAdded < added.size() &&
                           (nextKept == kept.size() ||
                            precedes(added[nextAdded].key, added[nextAdded].position,
                                     oldKeys[kept[nextKept].oldRow], kept[nextKept].position, ascending));
    if (takeAdded) {
      const Added& a = added[nextAdded++];
      result.order.append(a.position);
      result.keys.append(a.key);
      steps.inserted.append(row);
    } else {
      const Kept& k = kept[nextKept++];
      result.order.append(k.position);
      result.keys.append(oldKeys[k.oldRow]);
      if (k.changed) steps.changed.append(row);
    }
  }
  if (steps.removed.size() + steps.inserted.size() > kMaxSteps) return {result, std::nullopt};
  return {result, steps};
}

void releaseInBackground(SortedTracks list) {
  if (list.size() < 3000 && list.source.size() < 3000) return;
  QThreadPool::globalInstance()->start([list = std::move(list)]() mutable { list = {}; });
}

}  // namespace qlm

#include "core/db/live_track_results.h"

#include <QThreadPool>
#include <QtConcurrent>
#include <algorithm>
#include <mutex>

#include "core/db/change_hub.h"
#include "core/utils/parallel_parts.h"
#include "core/utils/when_finished.h"

namespace qlm {

namespace {
// Beyond this many changed tracks, one pass over the whole list is cheaper than moving each one.
constexpr qsizetype kMaxSingleMoves = 1000;
}  // namespace

LiveTrackResults::LiveTrackResults(const TrackCache& cache, ChangeHub& hub, TrackQuery query, QObject* parent)
    : QObject(parent),
      cache_(cache),
      query_(std::move(query)),
      before_([this](const CachedTrack& a, const CachedTrack& b) { return less(a, b, query_); }) {
  take(rebuiltFrom(cache_.contents(), query_));
  connect(&hub, &ChangeHub::committed, this, &LiveTrackResults::noteCommit);
  connect(&hub, &ChangeHub::changed, this, &LiveTrackResults::notify);
}

int LiveTrackResults::size() const {
  refresh();
  const int all = int(items_.size());
  return query_.limit >= 0 ? std::min(all, query_.limit) : all;
}

const Track& LiveTrackResults::at(int index) const {
  refresh();
  return *items_.at(index).track;
}

QList<Track> LiveTrackResults::toList() const {
  const TrackSnapshot all = snapshot();
  QList<Track> tracks;
  tracks.reserve(all.size());
  for (const TrackPtr& track : all) tracks.append(*track);
  return tracks;
}

TrackSnapshot LiveTrackResults::snapshot() const { return items_.snapshot(size()); }

void LiveTrackResults::noteCommit(const LibraryChanges& changes) {
  if (changes.everything) return startRebuild();
  for (const QString& id : changes.ids(RecordType::Track)) {
    if (rebuilding_) changedDuringRebuild_.insert(id);
    const bool was = members_.contains(id);
    const CachedTrack* now = cache_.find(id);
    const bool is = now && matches(*now->track);
    if (!was && !is) continue;
    if (is)
      members_.insert(id);
    else
      members_.remove(id);
    pending_.insert(id);
    anyChange_ = true;
    if (was != is || changes.listedTracks.contains(id)) listChange_ = true;
  }
}

void LiveTrackResults::notify() {
  const bool any = std::exchange(anyChange_, false);
  const bool listed = std::exchange(listChange_, false);
  if (listed) emit listChanged();
  if (any) emit changed();
}

void LiveTrackResults::refresh() const {
  if (pending_.size() > kMaxSingleMoves) return reinsertMany();
  for (const QString& id : std::as_const(pending_)) reinsert(id);
  pending_.clear();
}

// Very many changed tracks (a restore's reload aside): each one's old place is found by its old
// key, one pass closes the gaps, and those that still belong are sorted among themselves and
// merged back, instead of moving each one or sorting the whole list again.
void LiveTrackResults::reinsertMany() const {
  std::vector<CachedTrack> items = items_.flattened();
  std::vector<qsizetype> gone;
  std::vector<CachedTrack> back;
  for (const QString& id : std::as_const(pending_)) {
    if (auto old = placed_.constFind(id); old != placed_.constEnd()) {
      auto pos = std::lower_bound(items.begin(), items.end(), old.value(), before_);
      if (pos == items.end() || pos->track != old->track)
        pos =
            std::find_if(items.begin(), items.end(), [&](const CachedTrack& e) { return e.track->id == id; });
      if (pos != items.end()) gone.push_back(pos - items.begin());
      placed_.erase(old);
    }
    const CachedTrack* now = cache_.find(id);
    if (!now || !matches(*now->track)) continue;
    back.push_back(*now);
    placed_.insert(id, *now);
  }
  pending_.clear();
  std::sort(gone.begin(), gone.end());
  qsizetype kept = 0;
  auto next = gone.begin();
  for (qsizetype i = 0; i < qsizetype(items.size()); ++i) {
    if (next != gone.end() && *next == i) {
      while (next != gone.end() && *next == i) ++next;
      continue;
    }
    if (kept != i) items[kept] = std::move(items[i]);
    ++kept;
  }
  items.resize(kept);
  std::sort(back.begin(), back.end(), before_);
  items.insert(items.end(), back.begin(), back.end());
  std::inplace_merge(items.begin(), items.begin() + kept, items.end(), before_);
  items_.assign(std::move(items));
}

// A whole library changed (a restore, the end of start-up's load): the list is made again on a
// worker from a copy of the cache, which costs the UI thread next to nothing, and shows the
// previous tracks until it is done. Commits meanwhile are applied again to what it made.
void LiveTrackResults::startRebuild() {
  if (rebuilding_) {
    rebuildAgain_ = true;
    return;
  }
  rebuilding_ = true;
  changedDuringRebuild_.clear();
  auto handover = std::make_shared<Handover>();
  { const std::lock_guard lock(handover->mutex); }  // everything before it, the worker sees
  QFuture<void> building = QtConcurrent::run([handover, contents = cache_.contents(), query = query_] {
    // Built outside the lock, which is held only to swap the ready list in: the UI thread never
    // waits for a build.
    Rebuilt rebuilt = rebuiltFrom(contents, query);
    const std::lock_guard lock(handover->mutex);
    std::swap(handover->rebuilt, rebuilt);
  });
  whenFinished(this, std::move(building), [this, handover](QFuture<void>) { takeRebuilt(handover); });
}

void LiveTrackResults::takeRebuilt(const std::shared_ptr<Handover>& handover) {
  rebuilding_ = false;
  const bool stale = std::exchange(rebuildAgain_, false);
  Rebuilt rebuilt;
  {
    const std::lock_guard lock(handover->mutex);
    std::swap(handover->rebuilt, rebuilt);
  }
  // Unless another whole change made it stale, the new list comes in and the previous one goes
  // to the worker that drops it.
  if (!stale) {
    std::swap(rebuilt.items, items_);
    std::swap(rebuilt.placed, placed_);
    std::swap(rebuilt.members, members_);
  }
  discardOnWorker(std::move(rebuilt));
  if (stale) return startRebuild();
  // What changed while the worker read is applied again to the new list.
  pending_ = std::exchange(changedDuringRebuild_, {});
  for (const QString& id : std::as_const(pending_)) {
    const CachedTrack* now = cache_.find(id);
    if (now && matches(*now->track))
      members_.insert(id);
    else
      members_.remove(id);
  }
  anyChange_ = listChange_ = true;
  notify();
}

void LiveTrackResults::take(Rebuilt rebuilt) {
  items_ = std::move(rebuilt.items);
  placed_ = std::move(rebuilt.placed);
  members_ = std::move(rebuilt.members);
  pending_.clear();
}

// The last references to a whole list's tracks are dropped on a worker: for 100 000 tracks that
// takes milliseconds.
void LiveTrackResults::discardOnWorker(Rebuilt rebuilt) {
  auto handover = std::make_shared<Handover>();
  {
    const std::lock_guard lock(handover->mutex);
    std::swap(handover->rebuilt, rebuilt);
  }
  QThreadPool::globalInstance()->start([handover = std::move(handover)] {
    Rebuilt dropped;
    {
      const std::lock_guard lock(handover->mutex);
      std::swap(handover->rebuilt, dropped);
    }
  });
}

LiveTrackResults::Rebuilt LiveTrackResults::rebuiltFrom(const TrackCache::Contents& contents,
                                                        const TrackQuery& query) {
  Rebuilt rebuilt;
  std::vector<CachedTrack> items;
  if (!query.where) {
    // Room for every track at once: growing step by step rehashes 100 000 ids many times over.
    qsizetype all = 0;
    for (const auto& shard : contents) all += shard.size();
    items.reserve(all);
    rebuilt.placed.reserve(all);
    rebuilt.members.reserve(all);
  }
  for (const auto& shard : contents)
    for (const CachedTrack& entry : shard) {
      if (query.where && !query.where(*entry.track)) continue;
      items.push_back(entry);
      rebuilt.placed.insert(entry.track->id, entry);
      rebuilt.members.insert(entry.track->id);
    }
  sortItems(items, query);
  rebuilt.items.assign(std::move(items));
  return rebuilt;
}

void LiveTrackResults::sortItems(std::vector<CachedTrack>& items, const TrackQuery& query) {
  // The tracks are immutable snapshots: a long list sorts in parts on threads of their own.
  parallelSort(items.begin(), qsizetype(items.size()),
               [&query](const CachedTrack& a, const CachedTrack& b) { return less(a, b, query); });
}

void LiveTrackResults::reinsert(const QString& id) const {
  if (auto old = placed_.constFind(id); old != placed_.constEnd()) {
    // The old snapshot still sits where its old sort key put it.
    if (!items_.erase(old.value(), before_)) items_.eraseId(id);
    placed_.erase(old);
  }
  const CachedTrack* now = cache_.find(id);
  if (!now || !matches(*now->track)) return;
  items_.insert(*now, before_);
  placed_.insert(id, *now);
}

bool LiveTrackResults::less(const CachedTrack& a, const CachedTrack& b, const TrackQuery& query) {
  if (query.compare)
    if (const int order = query.compare(*a.track, *b.track); order != 0) return order < 0;
  return a.rowId < b.rowId;
}

}  // namespace qlm

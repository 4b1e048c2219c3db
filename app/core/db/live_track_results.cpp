#include "core/db/live_track_results.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>
#include <algorithm>

#include "core/db/change_hub.h"

namespace qlm {

namespace {
// Beyond this many changed tracks, sorting the whole cache again is cheaper than moving each one.
constexpr qsizetype kMaxSingleMoves = 64;
// From this many tracks a full sort runs in parts on workers.
constexpr qsizetype kParallelSortFrom = 20000;
constexpr int kMaxSortParts = 8;
}  // namespace

LiveTrackResults::LiveTrackResults(const TrackCache& cache, ChangeHub& hub, TrackQuery query, QObject* parent)
    : QObject(parent), cache_(cache), query_(std::move(query)) {
  rebuild();
  for (const CachedTrack& entry : items_) members_.insert(entry.track->id);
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
  QList<Track> tracks;
  const int n = size();
  tracks.reserve(n);
  for (int i = 0; i < n; ++i) tracks.append(*items_[i].track);
  return tracks;
}

std::vector<TrackPtr> LiveTrackResults::snapshot() const {
  std::vector<TrackPtr> tracks;
  const int n = size();
  tracks.reserve(n);
  for (int i = 0; i < n; ++i) tracks.push_back(items_[i].track);
  return tracks;
}

void LiveTrackResults::noteCommit(const LibraryChanges& changes) {
  if (changes.everything) {
    rebuildPending_ = true;
    anyChange_ = listChange_ = true;
    members_.clear();
    cache_.forEach([this](const CachedTrack& entry) {
      if (matches(*entry.track)) members_.insert(entry.track->id);
    });
    return;
  }
  for (const QString& id : changes.ids(RecordType::Track)) {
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
  if (rebuildPending_) return rebuild();
  if (pending_.size() > kMaxSingleMoves) return reinsertMany();
  for (const QString& id : std::as_const(pending_)) reinsert(id);
  pending_.clear();
}

// Many changed tracks (a large deletion, an import): each one's old place is found by its old
// key, one pass closes the gaps, and those that still belong are sorted among themselves and
// merged back, instead of sorting the whole list again.
void LiveTrackResults::reinsertMany() const {
  auto cmp = [this](const CachedTrack& a, const CachedTrack& b) { return less(a, b); };
  std::vector<qsizetype> gone;
  std::vector<CachedTrack> back;
  for (const QString& id : std::as_const(pending_)) {
    if (auto old = placed_.constFind(id); old != placed_.constEnd()) {
      auto pos = std::lower_bound(items_.begin(), items_.end(), old.value(), cmp);
      if (pos == items_.end() || pos->track != old->track)
        pos = std::find_if(items_.begin(), items_.end(),
                           [&](const CachedTrack& e) { return e.track->id == id; });
      if (pos != items_.end()) gone.push_back(pos - items_.begin());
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
  for (qsizetype i = 0; i < qsizetype(items_.size()); ++i) {
    if (next != gone.end() && *next == i) {
      while (next != gone.end() && *next == i) ++next;
      continue;
    }
    if (kept != i) items_[kept] = std::move(items_[i]);
    ++kept;
  }
  items_.resize(kept);
  if (back.empty()) return;
  std::sort(back.begin(), back.end(), cmp);
  items_.insert(items_.end(), back.begin(), back.end());
  std::inplace_merge(items_.begin(), items_.begin() + kept, items_.end(), cmp);
}

void LiveTrackResults::rebuild() const {
  items_.clear();
  placed_.clear();
  cache_.forEach([this](const CachedTrack& entry) {
    if (!matches(*entry.track)) return;
    items_.push_back(entry);
    placed_.insert(entry.track->id, entry);
  });
  sortItems();
  pending_.clear();
  rebuildPending_ = false;
}

void LiveTrackResults::sortItems() const {
  auto cmp = [this](const CachedTrack& a, const CachedTrack& b) { return less(a, b); };
  const qsizetype n = qsizetype(items_.size());
  const int parts = n < kParallelSortFrom ? 1 : std::clamp(QThread::idealThreadCount(), 1, kMaxSortParts);
  if (parts == 1) return std::sort(items_.begin(), items_.end(), cmp);
  // A large list sorts in parts on workers (the tracks are immutable snapshots), then merges here.
  std::vector<qsizetype> bounds;
  for (int i = 0; i <= parts; ++i) bounds.push_back(n * i / parts);
  QThreadPool pool;
  pool.setMaxThreadCount(parts);
  std::vector<QFuture<void>> sorting;
  for (int i = 0; i < parts; ++i)
    sorting.push_back(QtConcurrent::run(
        &pool, [&, i] { std::sort(items_.begin() + bounds[i], items_.begin() + bounds[i + 1], cmp); }));
  for (auto& part : sorting) part.waitForFinished();
  for (int width = 1; width < parts; width *= 2)
    for (int i = 0; i + width < parts; i += 2 * width)
      std::inplace_merge(items_.begin() + bounds[i], items_.begin() + bounds[i + width],
                         items_.begin() + bounds[std::min(i + 2 * width, parts)], cmp);
}

void LiveTrackResults::reinsert(const QString& id) const {
  auto old = placed_.constFind(id);
  if (old != placed_.constEnd()) {
    // The old snapshot still sits where its old sort key put it.
    auto cmp = [this](const CachedTrack& a, const CachedTrack& b) { return less(a, b); };
    auto pos = std::lower_bound(items_.begin(), items_.end(), old.value(), cmp);
    if (pos == items_.end() || pos->track != old->track)
      pos =
          std::find_if(items_.begin(), items_.end(), [&](const CachedTrack& e) { return e.track->id == id; });
    if (pos != items_.end()) items_.erase(pos);
    placed_.erase(old);
  }
  const CachedTrack* now = cache_.find(id);
  if (!now || !matches(*now->track)) return;
  auto cmp = [this](const CachedTrack& a, const CachedTrack& b) { return less(a, b); };
  items_.insert(std::upper_bound(items_.begin(), items_.end(), *now, cmp), *now);
  placed_.insert(id, *now);
}

bool LiveTrackResults::less(const CachedTrack& a, const CachedTrack& b) const {
  if (query_.compare)
    if (const int order = query_.compare(*a.track, *b.track); order != 0) return order < 0;
  return a.rowId < b.rowId;
}

}  // namespace qlm

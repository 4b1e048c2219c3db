#include "features/library/library_tracks.h"

#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace qlm {

namespace {

// From this many tracks the list is copied out of its snapshot on a worker, and the previous
// copy freed there: for 100 000 tracks either takes tens of milliseconds.
constexpr int kWorkerCopyFrom = 3000;

TrackList copyOf(const TrackSnapshot& snapshot) {
  TrackList tracks;
  tracks.reserve(snapshot.size());
  for (const TrackPtr& t : snapshot) tracks.append(*t);
  return tracks;
}

// The positions and tracks of `next` that are not those of `before`, when `next` holds the same
// tracks (by id) at the same places and at most `limit` of them changed. The query's results share
// each unchanged track with the cache, so one pass of pointer comparisons finds the changed ones.
std::optional<QList<std::pair<int, TrackPtr>>> changedInPlace(const TrackSnapshot& before,
                                                              const TrackSnapshot& next, int limit) {
  if (before.size() != next.size()) return std::nullopt;
  QList<std::pair<int, TrackPtr>> changed;
  auto was = before.begin();
  int position = 0;
  for (const TrackPtr& now : next) {
    if (now != *was) {
      if (now->id != (*was)->id || changed.size() == limit) return std::nullopt;
      changed.append({position, now});
    }
    ++was;
    ++position;
  }
  return changed;
}

}  // namespace

LibraryTracks::LibraryTracks(std::shared_ptr<TrackRepository> repo, Clock& clock, Query query)
    : repo_(std::move(repo)), clock_(clock), query_(std::move(query)) {
  QTimer::singleShot(0, this, &LibraryTracks::load);
  connect(&copying_, &QFutureWatcher<TrackList>::finished, this, [this] {
    const quint64 copied = copyingGeneration_;
    show(copying_.result(), std::exchange(copyingFrom_, {}));
    if (copied != generation_) refreshSoon();  // the list changed again while it was copied
  });
}

LibraryTracks::~LibraryTracks() { copying_.waitForFinished(); }

const TrackList& LibraryTracks::tracks() const {
  if (!updates_.isEmpty()) {
    // The first read after a listen pays for the copy, if the list is shared, that the listen
    // itself did not make.
    for (auto it = updates_.cbegin(); it != updates_.cend(); ++it) tracks_[it.key()] = *it.value();
    updates_.clear();
  }
  return tracks_;
}

void LibraryTracks::load() {
  try {
    results_ = query_(*repo_);
    repo_->listChanges(*results_, this, [this] { reread(); });
    reread();
  } catch (const std::exception& e) {
    loading_ = false;
    error_ = QString::fromUtf8(e.what());
    emit changed();
  }
}

void LibraryTracks::reread() {
  ++generation_;
  // The results take in each change in the turn it comes, a few tracks at a time, also while the
  // list waits or is copied, instead of thousands at once when it is given again.
  results_->size();
  if (!copying_.isRunning()) refreshSoon();  // else the copy's end shows it
}

// The first change after a quiet spell shows at once; while changes keep coming, one refresh waits
// for the rest of the interval and then shows them all.
void LibraryTracks::refreshSoon() {
  const bool endsLoading = loading_ && repo_->tracksLoaded();
  if (refreshTimer_ && !endsLoading) return;  // the waiting refresh will show this change too
  const qint64 wait = lastRefreshMs_ ? *lastRefreshMs_ + kRefreshEveryMs - clock_.monotonicMs() : 0;
  if (wait <= 0 || endsLoading) return refresh();
  refreshTimer_ = clock_.startTimer(wait, [this] { refresh(); });
}

void LibraryTracks::refresh() {
  refreshTimer_.reset();
  lastRefreshMs_ = clock_.monotonicMs();
  TrackSnapshot snapshot = results_->snapshot();  // shared blocks: cheap to take
  if (!loading_ && !std::exchange(wholeListWanted_, false) && updateInPlace(snapshot)) return;
  if (int(snapshot.size()) < kWorkerCopyFrom && tracks_.size() < kWorkerCopyFrom) {
    TrackList tracks = copyOf(snapshot);
    show(std::move(tracks), std::move(snapshot));
    return;
  }
  copyingGeneration_ = generation_;
  copyingFrom_ = snapshot;
  copying_.setFuture(QtConcurrent::run([snapshot = std::move(snapshot)] { return copyOf(snapshot); }));
}

void LibraryTracks::giveWholeList() {
  if (!results_) return;  // the first list is on its way
  wholeListWanted_ = true;
  ++generation_;
  if (!copying_.isRunning()) refreshSoon();
}

// The same tracks at the same places with a few of them changed: only those are told.
bool LibraryTracks::updateInPlace(const TrackSnapshot& next) {
  const auto changed = changedInPlace(shownFrom_, next, kMaxUpdatedInPlace);
  if (!changed) return false;
  shownFrom_ = next;
  if (changed->isEmpty()) return true;
  TrackList updated;
  updated.reserve(changed->size());
  for (const auto& [position, track] : *changed) {
    updates_.insert(position, track);
    updated.append(*track);
  }
  emit tracksUpdated(updated);
  return true;
}

void LibraryTracks::show(TrackList tracks, TrackSnapshot from) {
  updates_.clear();
  shownFrom_ = std::move(from);
  TrackList previous = std::exchange(tracks_, std::move(tracks));
  loading_ = !repo_->tracksLoaded();
  emit changed();
  // Readers that kept the previous list keep it alive; the last reference may be dropped here.
  if (previous.size() >= kWorkerCopyFrom)
    QThreadPool::globalInstance()->start([previous = std::move(previous)]() mutable { previous = {}; });
}

}  // namespace qlm

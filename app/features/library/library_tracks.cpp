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

}  // namespace

LibraryTracks::LibraryTracks(std::shared_ptr<TrackRepository> repo, Query query)
    : repo_(std::move(repo)), query_(std::move(query)) {
  QTimer::singleShot(0, this, &LibraryTracks::load);
  connect(&copying_, &QFutureWatcher<TrackList>::finished, this, [this] {
    const quint64 copied = copyingGeneration_;
    show(copying_.result());
    if (copied != generation_) reread();  // the list changed again while it was copied
  });
}

LibraryTracks::~LibraryTracks() { copying_.waitForFinished(); }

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
  // Taken at every change, also while a copy runs: the results then take in each change in the
  // turn it comes, a few tracks at a time, instead of thousands at once when the copy ends.
  TrackSnapshot snapshot = results_->snapshot();  // shared blocks: cheap to take
  if (copying_.isRunning()) return;               // its end copies the newest list
  if (int(snapshot.size()) < kWorkerCopyFrom && tracks_.size() < kWorkerCopyFrom) {
    show(copyOf(snapshot));
    return;
  }
  copyingGeneration_ = generation_;
  copying_.setFuture(QtConcurrent::run([snapshot = std::move(snapshot)] { return copyOf(snapshot); }));
}

void LibraryTracks::show(TrackList tracks) {
  TrackList previous = std::exchange(tracks_, std::move(tracks));
  loading_ = !repo_->tracksLoaded();
  emit changed();
  // Readers that kept the previous list keep it alive; the last reference may be dropped here.
  if (previous.size() >= kWorkerCopyFrom)
    QThreadPool::globalInstance()->start([previous = std::move(previous)]() mutable { previous = {}; });
}

}  // namespace qlm

#include "features/library/library_tracks.h"

#include <QTimer>

namespace qlm {

LibraryTracks::LibraryTracks(std::shared_ptr<TrackRepository> repo, Query query)
    : repo_(std::move(repo)), query_(std::move(query)) {
  QTimer::singleShot(0, this, &LibraryTracks::load);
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
  tracks_ = results_->toList();
  loading_ = !repo_->tracksLoaded();
  emit changed();
}

}  // namespace qlm

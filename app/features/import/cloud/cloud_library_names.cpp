/*
 * Keeps a lazily built set of song names: a change in the track list only marks it stale, and the
 * next names() call rebuilds it.
 */
#include "features/import/cloud/cloud_library_names.h"

#include "core/utils/file_names.h"
#include "features/library/library_tracks.h"

namespace qlm {

CloudLibraryNames::CloudLibraryNames(std::shared_ptr<LibraryTracks> tracks) : tracks_(std::move(tracks)) {
  const auto renamed = [this] {
    stale_ = true;
    emit changed();
  };
  connect(tracks_.get(), &LibraryTracks::changed, this, renamed);
  connect(tracks_.get(), &LibraryTracks::tracksUpdated, this, renamed);
}

const QSet<QString>& CloudLibraryNames::names() const {
  if (!stale_) return names_;
  names_.clear();
  // While the list loads, stale_ stays set, so the next call tries again.
  if (!tracks_->loading()) {
    names_.reserve(tracks_->count());
    for (const Track& track : tracks_->tracks()) {
      // Without a slash, lastIndexOf gives -1 and the whole path is kept.
      const QString name = track.filePath.mid(track.filePath.lastIndexOf(u'/') + 1);
      names_.insert(splitExtension(name).first.toLower());
    }
    stale_ = false;
  }
  return names_;
}

}  // namespace qlm

/*
 * Keeps a copy of one group's tracks and reads it again on each library change before emitting
 * `changed`, so listeners find the new list.
 */
#include "features/library/group_tracks.h"

namespace qlm {

GroupTracks::GroupTracks(std::shared_ptr<LibraryGroups> groups, GroupRef group, QObject* parent)
    : TrackSource(parent), groups_(std::move(groups)), group_(std::move(group)) {
  connect(groups_.get(), &LibraryGroups::changed, this, &GroupTracks::reread);
  tracks_ = groups_->tracksOf(group_);
}

void GroupTracks::reread() {
  tracks_ = groups_->tracksOf(group_);
  emit changed();
}

}  // namespace qlm

/*
 * Groups the track list on demand: a change empties all slots, and `groupsOf` fills one when its
 * section is next asked for.
 */
#include "features/library/library_groups.h"

namespace qlm {

namespace {
// Anything but albums and artists lands in slot 2, so callers must pass a group section.
size_t slotOf(AppSection section) {
  switch (section) {
    case AppSection::albums:
      return 0;
    case AppSection::artists:
      return 1;
    default:
      return 2;
  }
}
}  // namespace

LibraryGroups::LibraryGroups(std::shared_ptr<LibraryTracks> allTracks) : allTracks_(std::move(allTracks)) {
  const auto regroup = [this] {
    // Emptied before the signal, because listeners call `groupsOf` while handling it.
    for (auto& g : groups_) g.reset();
    emit changed();
  };
  connect(allTracks_.get(), &LibraryTracks::changed, this, regroup);
  connect(allTracks_.get(), &LibraryTracks::tracksUpdated, this, regroup);
}

// The reference holds until the next library change resets the slot.
const QList<TrackGroup>& LibraryGroups::groupsOf(AppSection section) {
  auto& slot = groups_[slotOf(section)];
  if (!slot) slot = groupTracks(allTracks_->tracks(), section);
  return *slot;
}

TrackList LibraryGroups::tracksOf(const GroupRef& group) const {
  return tracksOfGroup(allTracks_->tracks(), group);
}

}  // namespace qlm

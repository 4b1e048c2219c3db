/*
 * Answers reads of the smart lists from a cache with one slot per list, and sorts again only when
 * the slot is empty or holds too few tracks. A change empties the cache at once but is announced
 * later from the event loop, so a read in between already gets the new order.
 */
#include "features/playlists/smart/smart_lists.h"

#include <QTimer>

namespace qlm {

SmartLists::SmartLists(std::shared_ptr<LibraryTracks> library, std::shared_ptr<WeeklyPlays> weeklyPlays)
    : library_(std::move(library)), weeklyPlays_(std::move(weeklyPlays)) {
  connect(library_.get(), &LibraryTracks::changed, this, &SmartLists::noteChange);
  connect(library_.get(), &LibraryTracks::tracksUpdated, this, &SmartLists::noteChange);
  connect(weeklyPlays_.get(), &WeeklyPlays::changed, this, &SmartLists::noteChange);
}

void SmartLists::noteChange() {
  cache_.fill(std::nullopt);
  if (std::exchange(changePending_, true)) return;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the signal, so that a change made by a receiver schedules an announcement of
    // its own.
    changePending_ = false;
    emit changed();
  });
}

TrackList SmartLists::first(SmartList list, int count) {
  std::optional<Cached>& cached = cache_[size_t(list)];
  // A slot filled for 15 tracks also answers a request for 10, and a whole list (-1) answers any
  // count.
  if (cached && (cached->count < 0 || cached->count >= count)) return cached->tracks.mid(0, count);
  cached = Cached{count, sorter_.sorted(list, library_->tracks(), weeklyPlays_->counts(), count)};
  return cached->tracks;
}

TrackList SmartLists::all(SmartList list) {
  std::optional<Cached>& cached = cache_[size_t(list)];
  if (!cached || cached->count >= 0)
    cached = Cached{-1, sorter_.sorted(list, library_->tracks(), weeklyPlays_->counts())};
  return cached->tracks;
}

}  // namespace qlm

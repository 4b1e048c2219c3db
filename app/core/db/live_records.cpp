/*
 * Two flags separate reloading from notifying: a relevant commit sets both, the next read clears
 * stale_, and notify clears changePending_.
 */
#include "core/db/live_records.h"

#include "core/db/change_hub.h"

namespace qlm {

LiveResultsBase::LiveResultsBase(ChangeHub& hub, std::initializer_list<RecordType> watched, QObject* parent)
    : QObject(parent), watched_(watched) {
  connect(&hub, &ChangeHub::committed, this, &LiveResultsBase::noteCommit);
  connect(&hub, &ChangeHub::changed, this, &LiveResultsBase::notify);
}

void LiveResultsBase::noteCommit(const LibraryChanges& changes) {
  for (RecordType type : watched_)
    if (changes.touches(type)) {
      stale_ = true;
      changePending_ = true;
      return;
    }
}

void LiveResultsBase::notify() {
  // Cleared before the signal goes out, so a commit made by a slot stays pending for the next
  // notification.
  if (std::exchange(changePending_, false)) emit changed();
}

}  // namespace qlm

/*
 * Relays each non-empty commit at once and merges it into a batch that one queued call delivers.
 */
#include "core/db/change_hub.h"

namespace qlm {

ChangeHub::ChangeHub(QObject* parent) : QObject(parent) {}

void ChangeHub::publish(const LibraryChanges& changes) {
  if (changes.isEmpty()) return;
  emit committed(changes);
  gathered_.merge(changes);
  if (scheduled_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(this, &ChangeHub::deliver, Qt::QueuedConnection);
}

void ChangeHub::deliver() {
  // Reset before emitting, so a commit made by a listener queues another delivery.
  scheduled_ = false;
  const LibraryChanges changes = std::exchange(gathered_, LibraryChanges{});
  emit changed(changes);
}

}  // namespace qlm

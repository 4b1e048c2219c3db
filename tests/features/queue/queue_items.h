#pragma once
// Queue items for the queue tests: one per id, the title its id in capitals.

#include <QList>
#include <QStringList>

#include "core/playback/queue_controller.h"

namespace qlm::test {

inline QList<QueueItem> queueItems(const QStringList& ids) {
  QList<QueueItem> out;
  for (const QString& id : ids) out.append(QueueItem(id, "/songs/" + id, id.toUpper(), {}, {}, 0, {}));
  return out;
}

}  // namespace qlm::test

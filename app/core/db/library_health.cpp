/*
 * Latches the first damage report and announces it later through the event loop.
 */
#include "core/db/library_health.h"

#include <QLoggingCategory>

#include "core/utils/log_categories.h"

namespace qlm {

void LibraryHealth::reportDamage(const QString& reason) {
  if (damaged_) return;
  damaged_ = true;
  damage_ = reason;
  qCCritical(lcDb).noquote() << "db: the library file is damaged, nothing more is written to it:" << reason;
  // Reads damage_ when it runs; the guard above keeps later reports from replacing it.
  QMetaObject::invokeMethod(
      this, [this] { emit damaged(damage_); }, Qt::QueuedConnection);
}

}  // namespace qlm

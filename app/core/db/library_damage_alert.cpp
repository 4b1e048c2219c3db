/*
 * Tells the user of library damage in one dialog, whether the damage was found before or after the
 * alert is set up.
 */
#include "core/db/library_damage_alert.h"

#include <QDir>

#include "core/db/library_health.h"
#include "core/l10n/tr.h"
#include "core/ui/background_task.h"
#include "core/ui/dialog_service.h"
#include "core/utils/log_categories.h"

namespace qlm {

QString libraryDamageMessage(const QString& filePath) {
  return qlm::tr(
      "Quilmera found damage in %@. Nothing in it was changed, and nothing will be written to it until "
      "Quilmera starts again: new imports, plays and edits are not saved meanwhile.",
      {QDir::toNativeSeparators(filePath)});
}

// `health` is the context of both routes, so neither runs once it is destroyed. `dialogs` is
// captured by reference and must live as long as the alert can fire, while the path is copied. The
// queued route needs a running event loop on the thread of `health`.
void alertOnLibraryDamage(LibraryHealth& health, DialogService& dialogs, const QString& filePath) {
  auto tell = [&dialogs, filePath] {
    runInBackground(
        dialogs.message(qlm::tr("The library database is damaged"), libraryDamageMessage(filePath)), lcDb,
        QStringLiteral("tell of the damaged library"));
  };
  // Damage found during start-up, before anyone listened, is told now.
  if (health.isDamaged())
    QMetaObject::invokeMethod(&health, tell, Qt::QueuedConnection);
  else
    QObject::connect(&health, &LibraryHealth::damaged, &health, tell, Qt::SingleShotConnection);
}

}  // namespace qlm

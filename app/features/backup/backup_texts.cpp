#include "features/backup/backup_texts.h"

#include <algorithm>
#include <cmath>

#include "core/l10n/tr.h"

namespace qlm {
namespace {

bool restoredSomething(qint64 restoredTracks) { return restoredTracks > 0; }

}  // namespace

QString BackupTexts::title(const QString& phase, bool restore, qint64 restoredTracks) {
  if (phase == QStringLiteral("failed")) return restore ? qlm::tr("Restore Failed") : qlm::tr("Error");
  if (phase == QStringLiteral("done")) {
    if (!restore) return qlm::tr("Backup");
    return restoredSomething(restoredTracks) ? qlm::tr("Restore Success") : qlm::tr("Nothing to restore");
  }
  return restore ? qlm::tr("Restoring") : qlm::tr("Creating Backup");
}

QString BackupTexts::detail(const QString& phase, bool restore, const QString& error, qint64 tracks,
                            qint64 restoredTracks) {
  if (phase == QStringLiteral("failed")) {
    if (error == QStringLiteral("noSpace")) return qlm::tr("You Don't Have Enough Storage");
    if (error == QStringLiteral("importRunning")) return qlm::tr("Wait for the import to finish.");
    return qlm::tr("Something went wrong.");
  }
  if (phase != QStringLiteral("done")) return {};
  if (!restore) return qlm::tr("%@ Tracks", {QVariant(tracks)});
  if (!restoredSomething(restoredTracks)) return {};
  return qlm::tr("%@ Tracks", {QVariant(restoredTracks)}) + u'\n' +
         qlm::tr("Your tracks are in the library now.");
}

QString BackupTexts::percent(double progress) {
  const double share = std::isfinite(progress) ? progress : 0.0;
  const int whole = std::clamp(int(std::floor(100.0 * share + 1e-9)), 0, 100);
  return QString::number(whole) + QStringLiteral(" %");
}

}  // namespace qlm

/*
 * Turns the phase, error and reason names and the track counts of a backup or restore job into
 * translated text. No state is kept between calls. The title and the detail ask the same question
 * about a restore's track count, so "Nothing to restore" goes with an empty detail. Names are
 * compared as exact strings, and one that matches nothing falls through to the general wording.
 */
#include "features/backup/backup_texts.h"

#include <algorithm>
#include <cmath>

#include "core/l10n/tr.h"

namespace qlm {
namespace {

// A count of -1, for no summary, lands on the same side as 0.
bool restoredSomething(qint64 restoredTracks) { return restoredTracks > 0; }

// The order decides which text wins: notABackup is asked after the reasons, so a reason given with
// it, such as wrongPassword, yields the more specific text.
QString failureText(const QString& error, const QString& reason) {
  if (error == QStringLiteral("noSpace")) return qlm::tr("You Don't Have Enough Storage");
  if (error == QStringLiteral("importRunning")) return qlm::tr("Wait for the import to finish.");
  if (reason == QStringLiteral("folderMissing"))
    return qlm::tr("The folder to save the backup in does not exist. Choose another folder.");
  if (reason == QStringLiteral("folderNotWritable"))
    return qlm::tr("Quilmera can't save files in this folder. Choose another folder.");
  if (reason == QStringLiteral("wrongPassword"))
    return qlm::tr("This backup is locked with another password.");
  if (reason == QStringLiteral("damaged")) return qlm::tr("This backup is damaged.");
  if (reason == QStringLiteral("unreadable")) return qlm::tr("Quilmera can't open this file.");
  if (reason == QStringLiteral("tooManyEntries"))
    return qlm::tr("This backup holds more files than Quilmera can restore.");
  if (error == QStringLiteral("notABackup")) return qlm::tr("This file is not a Quilmera backup.");
  return qlm::tr("Something went wrong.");
}

}  // namespace

QString BackupTexts::title(const QString& phase, bool restore, qint64 restoredTracks) {
  if (phase == QStringLiteral("failed")) return restore ? qlm::tr("Restore Failed") : qlm::tr("Error");
  if (phase == QStringLiteral("done")) {
    if (!restore) return qlm::tr("Backup");
    return restoredSomething(restoredTracks) ? qlm::tr("Restore Success") : qlm::tr("Nothing to restore");
  }
  return restore ? qlm::tr("Restoring") : qlm::tr("Creating Backup");
}

QString BackupTexts::detail(const QString& phase, bool restore, const QString& error, const QString& reason,
                            qint64 tracks, qint64 restoredTracks) {
  if (phase == QStringLiteral("failed")) return failureText(error, reason);
  if (phase != QStringLiteral("done")) return {};
  if (!restore) return qlm::tr("%@ Tracks", {QVariant(tracks)});
  if (!restoredSomething(restoredTracks)) return {};
  return qlm::tr("%@ Tracks", {QVariant(restoredTracks)}) + u'\n' +
         qlm::tr("Your tracks are in the library now.");
}

QString BackupTexts::percent(double progress) {
  // NaN and infinity have no int value, so they count as 0 before the conversion.
  const double share = std::isfinite(progress) ? progress : 0.0;
  // The 1e-9 makes up for binary rounding: 100 × 0.29 comes out just below 29, and floor alone
  // would show 28.
  const int whole = std::clamp(int(std::floor(100.0 * share + 1e-9)), 0, 100);
  return QString::number(whole) + QStringLiteral(" %");
}

}  // namespace qlm

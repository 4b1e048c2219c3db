/*
 * Runs the two settings rows as coroutines on the UI thread. The QML entry points turn the screen
 * item into a StillShown test and hand over to the overloads that take one. Those go step by step
 * through checks, questions and the job's start, and end in the progress sheet. The screen can
 * disappear during a wait, so the test is repeated after waits and a flow ends quietly once it
 * fails. Apart from parts_, a flow keeps its state in its own coroutine frame.
 */
#include "features/backup/backup_flows.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "core/di/qml_container.h"
#include "core/l10n/tr.h"
#include "core/prefs/preference_store.h"
#include "core/ui/background_task.h"
#include "core/ui/dialog_service.h"
#include "core/ui/user_notices.h"
#include "core/utils/clock.h"
#include "features/backup/backup_controller.h"
#include "features/backup/backup_file_dialogs.h"
#include "features/backup/backup_flow_providers.h"
#include "features/backup/backup_names.h"
#include "features/backup/backup_save_sheet.h"
#include "features/backup/backup_sheets.h"

namespace qlm {
namespace {

// Lets a unique_ptr give its QObject to the event loop instead of destroying it on the spot.
struct LaterDeleter {
  void operator()(QObject* object) const { object->deleteLater(); }
};

// The QPointer becomes null when the item is destroyed, so the returned test can be called after
// any wait. An object without a "visible" property counts as shown for as long as it exists; a
// null screen never does.
BackupFlows::StillShown shownWhile(QObject* screen) {
  return [item = QPointer<QObject>(screen)] {
    if (item.isNull()) return false;
    const QVariant visible = item->property("visible");
    return !visible.isValid() || visible.toBool();
  };
}

}  // namespace

BackupFlows::BackupFlows(Parts parts) : parts_(std::move(parts)) {}

// QML cannot construct this singleton itself, because the constructor needs Parts; it comes from
// the provider instead.
BackupFlows* BackupFlows::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, backupFlowsProvider);
}

void BackupFlows::startBackup(QObject* screen) {
  runInBackground(startBackup(shownWhile(screen)), lcBackup, QStringLiteral("start a backup"),
                  &parts_.notices);
}

void BackupFlows::startRestore(QObject* screen) {
  runInBackground(startRestore(shownWhile(screen)), lcBackup, QStringLiteral("start a restore"),
                  &parts_.notices);
}

Task<void> BackupFlows::showProgress() {
  Task<void> showing = parts_.sheets.showProgress();
  co_await showing;
}

Task<void> BackupFlows::startBackup(StillShown stillShown) {
  if (parts_.controller.state().phase == BackupPhase::working) {
    Task<void> showing = showProgress();
    co_await showing;
    co_return;
  }
  Task<int> counting = parts_.library.backupTrackCount();
  const int tracks = co_await counting;
  // Counting tests the song files and can take a while. If the user has left the screen by then,
  // neither the notice nor the save sheet should appear over another one.
  if (!stillShown()) co_return;
  if (tracks == 0) {
    parts_.notices.showNotice(qlm::tr("No Tracks"));
    co_return;
  }
  Task<std::optional<QString>> asking = askBackupPath(stillShown, tracks);
  const std::optional<QString> destination = co_await asking;
  // A chosen destination is dropped as well when the screen has gone. The folder has been
  // remembered by then, since askBackupPath does that before it returns.
  if (!destination || !stillShown()) co_return;
  // Not awaited: the flow goes straight on to the progress sheet while the job runs.
  runInBackground(parts_.controller.createBackup(*destination), lcBackup, QStringLiteral("back up"));
  Task<void> showing = showProgress();
  co_await showing;
}

Task<std::optional<QString>> BackupFlows::askBackupPath(StillShown stillShown, qint64 tracks) {
  const QString folder = backupFolder(parts_.preferences, parts_.documentsFolder);
  if (!stillShown()) co_return std::nullopt;
  // This is the local calendar day, not the UTC one: at 23:30 UTC a user two hours ahead already
  // gets tomorrow's date in the suggested name.
  const QDate today = QDateTime::fromMSecsSinceEpoch(parts_.clock.nowMs()).date();
  // The sheet's view may still hold it while it fades out: it goes with the event loop's next turn.
  const std::unique_ptr<BackupSaveSheet, LaterDeleter> sheet(
      new BackupSaveSheet(suggestedBackupName(today, parts_.languageCode()), folder, tracks,
                          parts_.fileDialogs, parts_.questions));
  Task<void> showing = parts_.sheets.showSaveSheet(*sheet);
  co_await showing;
  const std::optional<QString> destination = sheet->result();
  // Cancelling leaves here, before a folder is made or the remembered one changes.
  if (!destination) co_return destination;
  // Only the folder is kept: "/home/u/Music/a.qlm" gives "/home/u/Music".
  const QString chosen = QFileInfo(*destination).absolutePath();
  // The documents folder is offered even where it is not made yet (a new home folder): saving
  // there makes it, as anyone who saw it offered expects. A failure shows in the job's sheet.
  if (QDir::cleanPath(chosen) == QDir::cleanPath(folder) && !QFileInfo(chosen).isDir()) QDir().mkpath(chosen);
  // The answer does not wait for this write, so the backup can start before the preference is
  // stored.
  runInBackground(parts_.preferences.setString(QString::fromLatin1(kBackupFolderKey), chosen), lcBackup,
                  QStringLiteral("remember the backup folder"));
  co_return destination;
}

Task<void> BackupFlows::startRestore(StillShown stillShown) {
  if (parts_.controller.state().phase == BackupPhase::working) {
    Task<void> showing = showProgress();
    co_await showing;
    co_return;
  }
  if (parts_.library.scanning()) {
    parts_.notices.showNotice(qlm::tr("Wait for the import to finish."));
    co_return;
  }
  Task<bool> confirming = confirmRestore(stillShown);
  const bool confirmed = co_await confirming;
  if (!confirmed) co_return;
  Task<std::optional<QString>> picking =
      parts_.fileDialogs.pickFile(qlm::tr("Backup"), {QStringLiteral("qlm"), QStringLiteral("qlmbackup")});
  const std::optional<QString> file = co_await picking;
  // The file dialog may have been open for long, so the screen is tested again before anything in
  // the library is replaced.
  if (!file || !stillShown()) co_return;
  runInBackground(parts_.controller.restore(*file), lcBackup, QStringLiteral("restore"));
  Task<void> showing = showProgress();
  co_await showing;
}

Task<bool> BackupFlows::confirmRestore(StillShown stillShown) {
  // With no library there is nothing to lose, so the question is skipped. The screen is not tested
  // on this path; startRestore does that after the file dialog.
  if (!parts_.library.hasLibrary()) co_return true;
  Task<bool> asking = parts_.questions.confirm(
      qlm::tr("Restore Backup"), qlm::tr("Restore"),
      qlm::tr("Existing tracks/music will be deleted from this app and new tracks will restore."));
  const bool confirmed = co_await asking;
  // A yes counts only while the screen that asked is still shown.
  co_return confirmed&& stillShown();
}

}  // namespace qlm

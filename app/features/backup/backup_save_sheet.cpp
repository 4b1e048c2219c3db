/*
 * Carries out the save sheet's buttons. Change and save each start a coroutine that may wait on a
 * dialog, and the sheet can be dismissed meanwhile, so both look at done_ again before they act on
 * the answer. Every way of closing goes through finish, which fixes the result.
 */
#include "features/backup/backup_save_sheet.h"

#include <QDir>

#include "core/l10n/tr.h"
#include "core/ui/background_task.h"
#include "core/ui/dialog_service.h"
#include "core/utils/file_names.h"
#include "features/backup/backup_file_dialogs.h"
#include "features/backup/backup_names.h"

namespace qlm {

BackupSaveSheet::BackupSaveSheet(QString suggestedName, QString folder, qint64 tracks,
                                 BackupFileDialogs& dialogs, DialogService& questions)
    : suggestedName_(std::move(suggestedName)),
      folder_(std::move(folder)),
      tracks_(tracks),
      dialogs_(dialogs),
      questions_(questions) {}

// The qualifier is needed because this member hides the free function of the same name.
QString BackupSaveSheet::folderTitle() const { return qlm::folderTitle(folder_); }

void BackupSaveSheet::change() {
  runInBackground(changeFolder(), lcBackup, QStringLiteral("choose the backup folder"));
}

void BackupSaveSheet::save() {
  runInBackground(confirmAndSave(), lcBackup, QStringLiteral("save the backup"));
}

void BackupSaveSheet::dismiss() { finish(std::nullopt); }

void BackupSaveSheet::finish(std::optional<QString> destination) {
  // The first close wins: a later dismiss or save changes nothing and emits nothing. The result is
  // stored before the signal, so a receiver can read it at once.
  if (done_) return;
  done_ = true;
  result_ = std::move(destination);
  emit finished();
}

Task<void> BackupSaveSheet::changeFolder() {
  Task<std::optional<QString>> picking = dialogs_.pickFolder(folder_);
  const std::optional<QString> picked = co_await picking;
  // Cancelling the dialog keeps the current folder.
  if (!picked || done_) co_return;
  folder_ = *picked;
  emit folderChanged();
}

Task<void> BackupSaveSheet::confirmAndSave() {
  const QString destination = backupPathFor(QDir(folder_).filePath(suggestedName_));
  // Starts as true so that a failed test leads to the question rather than to a silent
  // replacement.
  bool taken = true;
  try {
    taken = entryExists(destination);
  } catch (const std::exception&) {
    // Cannot tell: ask, as for a file that is there.
  }
  if (taken) {
    Task<bool> asking = questions_.confirm(qlm::tr("Replace Backup?"), qlm::tr("Replace"),
                                           qlm::tr("A backup with this name is already in this folder."));
    const bool replace = co_await asking;
    // Declining leaves the sheet open, so another folder can be chosen.
    if (!replace || done_) co_return;
  }
  finish(destination);
}

}  // namespace qlm

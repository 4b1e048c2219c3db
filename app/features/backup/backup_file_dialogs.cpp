/*
 * Hands both requests to one dialog runner: a folder request sets the mode and start folder, and a
 * file request passes only a type label and extensions.
 */
#include "features/backup/backup_file_dialogs.h"

#include "shared/widgets/file_dialog_task.h"

namespace qlm {

Task<std::optional<QString>> DesktopBackupFileDialogs::pickFolder(QString startFolder) {
  return runFileDialogForOne(folders_,
                             {.mode = FileDialogMode::folder, .startFolder = std::move(startFolder)});
}

Task<std::optional<QString>> DesktopBackupFileDialogs::pickFile(QString label, QStringList extensions) {
  return runFileDialogForOne(folders_, {.typeLabel = std::move(label), .extensions = std::move(extensions)});
}

}  // namespace qlm

#pragma once
// The desktop's own dialogs that the backup flows open: a folder to save a backup in, and a
// backup file to restore. Behind an interface so that the flows can be driven by tests. A
// cancelled dialog gives nothing.

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "core/di/provider.h"
#include "core/utils/task.h"
#include "shared/widgets/dialog_folders.h"

namespace qlm {

class BackupFileDialogs {
 public:
  virtual ~BackupFileDialogs() = default;
  /// A folder, starting in `startFolder`.
  virtual Task<std::optional<QString>> pickFolder(QString startFolder) = 0;
  /// One existing file of the type group `label` with one of `extensions` (without dots).
  virtual Task<std::optional<QString>> pickFile(QString label, QStringList extensions) = 0;
};

/// Qt Widgets' file dialogs, opened without a nested event loop.
class DesktopBackupFileDialogs : public BackupFileDialogs {
 public:
  explicit DesktopBackupFileDialogs(std::shared_ptr<DialogFolders> folders) : folders_(std::move(folders)) {}
  Task<std::optional<QString>> pickFolder(QString startFolder) override;
  Task<std::optional<QString>> pickFile(QString label, QStringList extensions) override;

 private:
  std::shared_ptr<DialogFolders> folders_;
};

inline const Provider<BackupFileDialogs> backupFileDialogsProvider{
    "backupFileDialogsProvider", [](ProviderContainer& c) {
      return std::make_shared<DesktopBackupFileDialogs>(c.shared(dialogFoldersProvider));
    }};

}  // namespace qlm

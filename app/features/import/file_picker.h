#pragma once
// The platform's file and folder dialogs, behind an interface so that the import service can be
// driven by tests. Both answer asynchronously; a cancelled dialog gives nothing.

#include <qcoro/qcorotask.h>
#include <QStringList>
#include <optional>
#include "core/utils/task.h"
#include "shared/widgets/dialog_folders.h"

namespace qlm {

class FilePicker {
 public:
  virtual ~FilePicker() = default;
  /// Several files, filtered to one group of extensions (without dots) under the label.
  virtual Task<QStringList> pickFiles(QString filterLabel, QStringList extensions) = 0;
  virtual Task<std::optional<QString>> pickFolder() = 0;
};

/// The desktop's own dialogs (Qt Widgets), opened without a nested event loop.
class DesktopFilePicker : public FilePicker {
 public:
  explicit DesktopFilePicker(std::shared_ptr<DialogFolders> folders) : folders_(std::move(folders)) {}
  Task<QStringList> pickFiles(QString filterLabel, QStringList extensions) override;
  Task<std::optional<QString>> pickFolder() override;

 private:
  std::shared_ptr<DialogFolders> folders_;
};

}  // namespace qlm

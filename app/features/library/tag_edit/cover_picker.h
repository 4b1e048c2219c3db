#pragma once
// The file dialog in which the edit-track dialog picks a cover image, behind an interface so that
// tests can pick a file without a desktop dialog. A cancelled dialog gives nothing.

#include <QString>
#include <optional>

#include "core/di/provider.h"
#include "core/utils/task.h"
#include "shared/widgets/dialog_folders.h"

namespace qlm {

class CoverPicker {
 public:
  virtual ~CoverPicker() = default;
  /// One existing JPEG, PNG or WebP file, offered under the type group `label`.
  virtual Task<std::optional<QString>> pickImage(QString label) = 0;
};

/// The desktop's own file dialog (Qt Widgets), opened without a nested event loop.
class DesktopCoverPicker : public CoverPicker {
 public:
  explicit DesktopCoverPicker(std::shared_ptr<DialogFolders> folders) : folders_(std::move(folders)) {}
  Task<std::optional<QString>> pickImage(QString label) override;

 private:
  std::shared_ptr<DialogFolders> folders_;
};

inline const Provider<CoverPicker> coverPickerProvider{
    "coverPickerProvider", [](ProviderContainer& c) {
      return std::make_shared<DesktopCoverPicker>(c.shared(dialogFoldersProvider));
    }};

}  // namespace qlm

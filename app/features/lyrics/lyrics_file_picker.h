#pragma once
// The platform's file dialog for importing a lyrics file ("lrc" or "txt"), behind an interface so
// that the edit dialog can be driven by tests. A cancelled dialog gives nothing.

#include <QString>
#include <optional>

#include "core/di/provider.h"
#include "core/utils/task.h"
#include "shared/widgets/dialog_folders.h"

namespace qlm {

class LyricsFilePicker {
 public:
  virtual ~LyricsFilePicker() = default;
  virtual Task<std::optional<QString>> pickLyricsFile() = 0;
};

/// Qt Widgets' file dialog, opened without a nested event loop.
class DesktopLyricsFilePicker : public LyricsFilePicker {
 public:
  explicit DesktopLyricsFilePicker(std::shared_ptr<DialogFolders> folders) : folders_(std::move(folders)) {}
  Task<std::optional<QString>> pickLyricsFile() override;

 private:
  std::shared_ptr<DialogFolders> folders_;
};

inline const Provider<LyricsFilePicker> lyricsFilePickerProvider{
    "lyricsFilePickerProvider", [](ProviderContainer& c) {
      return std::make_shared<DesktopLyricsFilePicker>(c.shared(dialogFoldersProvider));
    }};

}  // namespace qlm

#pragma once
// The platform's file dialog for importing a lyrics file ("lrc" or "txt"), behind an interface so
// that the edit dialog can be driven by tests. A cancelled dialog gives nothing.

#include <QString>
#include <optional>

#include "core/di/provider.h"
#include "core/utils/task.h"

namespace qlm {

class LyricsFilePicker {
 public:
  virtual ~LyricsFilePicker() = default;
  virtual Task<std::optional<QString>> pickLyricsFile() = 0;
};

/// Qt Widgets' file dialog, opened without a nested event loop.
class DesktopLyricsFilePicker : public LyricsFilePicker {
 public:
  Task<std::optional<QString>> pickLyricsFile() override;
};

inline const Provider<LyricsFilePicker> lyricsFilePickerProvider{
    "lyricsFilePickerProvider",
    [](ProviderContainer&) { return std::make_shared<DesktopLyricsFilePicker>(); }};

}  // namespace qlm

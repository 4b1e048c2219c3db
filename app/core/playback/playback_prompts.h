#pragma once
// The two questions playback asks: whether to resume a long track where it was left, and whether a
// hand-built queue may be replaced by a new list. They go through the dialog service; when it can
// show no dialog (start-up, no main window yet) they answer "resume" and "yes" without asking.
// UI thread only; nothing here throws.

#include <QCoro/QCoroTask>
#include <optional>

#include "core/di/provider.h"
#include "core/ui/dialog_service.h"
#include "core/utils/task.h"

namespace qlm {

enum class ResumeAnswer { resume, fromStart };

class PlaybackPrompts {
 public:
  /// `dialogs` must outlive this object.
  explicit PlaybackPrompts(DialogService& dialogs) : dialogs_(dialogs) {}

  /// "Resume or start from beginning?"; none when the user cancels or dismisses it.
  Task<std::optional<ResumeAnswer>> askResume();
  /// "Are you sure?" / "Your queue will be lost"; false when cancelled or dismissed.
  Task<bool> confirmQueueReset();

 private:
  DialogService& dialogs_;
};

inline const Provider<PlaybackPrompts> playbackPromptsProvider{
    "playbackPromptsProvider",
    [](ProviderContainer& c) { return std::make_shared<PlaybackPrompts>(c.read(dialogServiceProvider)); }};

}  // namespace qlm

#pragma once
// The two questions playback asks: whether to resume a long track where it was left, and whether a
// hand-built queue may be replaced by a new list. They go through the dialog service; when no
// window can show a dialog (start-up, no main window yet) they answer "resume" and "yes" without
// asking. UI thread only; nothing here throws.

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

#include "core/di/provider.h"
#include "shared/widgets/dialog_service.h"

namespace qlm {

enum class ResumeAnswer { resume, fromStart };

class PlaybackPrompts {
 public:
  /// `screenAvailable` says whether a dialog can be shown now; `dialogs` must outlive this object.
  PlaybackPrompts(DialogService& dialogs, std::function<bool()> screenAvailable);

  /// "Resume or start from beginning?"; none when the user cancels or dismisses it.
  QCoro::Task<std::optional<ResumeAnswer>> askResume();
  /// "Are you sure?" / "Your queue will be lost"; false when cancelled or dismissed.
  QCoro::Task<bool> confirmQueueReset();

 private:
  DialogService& dialogs_;
  std::function<bool()> screenAvailable_;
};

std::shared_ptr<PlaybackPrompts> makePlaybackPrompts(ProviderContainer& c);

inline const Provider<PlaybackPrompts> playbackPromptsProvider{"playbackPromptsProvider",
                                                               makePlaybackPrompts};

}  // namespace qlm

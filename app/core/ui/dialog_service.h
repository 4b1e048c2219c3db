#pragma once
// The questions and messages that controllers and services ask the user: centred dialogs in the
// application's own look, awaited as tasks. The UI kit implements it (QmlDialogService) and
// start-up puts that into the container (connectKitServices); tests override dialogServiceProvider
// with a scripted fake (tests/support/fake_dialog_service.h).
//
//   const bool ok = co_await dialogs.confirm(qlm::tr("Clear the queue?"), qlm::tr("Clear All"));
//
// Every dialog completes when it closes; dismissing it (Escape, a click outside) gives "no value":
// std::nullopt, or false for confirm. Without a window to show dialogs in, every dialog completes
// at once as dismissed. Texts are shown as plain text and must already be translated.
// UI thread only; no method throws.

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "core/di/provider.h"
#include "core/ui/alert_action.h"
#include "core/utils/task.h"

namespace qlm {

class DialogService {
 public:
  virtual ~DialogService() = default;

  /// Whether a dialog can be shown now (false before the main window exists).
  virtual bool canShow() = 0;

  /// An alert with a title, an optional message and buttons in reading order. Gives the chosen
  /// action's value, or std::nullopt when dismissed (or when the chosen action has no value).
  virtual Task<std::optional<QVariant>> alert(QString title, QList<AlertAction> actions,
                                              QString message = {}) = 0;
  /// "Cancel" and `confirmLabel` (destructive); true only when the confirm button was chosen.
  virtual Task<bool> confirm(QString title, QString confirmLabel, QString message = {}) = 0;
  /// A message with a single "Done" button; completes when it closes.
  virtual Task<void> message(QString title, QString message) = 0;
  /// A one-line text question; gives the text exactly as typed (maybe empty), or std::nullopt
  /// when cancelled or dismissed.
  virtual Task<std::optional<QString>> textPrompt(TextPrompt prompt) = 0;
};

/// Fixed: start-up (or a test) fills it; the running application holds the kit's QmlDialogService.
inline const Provider<DialogService> dialogServiceProvider{"dialogServiceProvider"};

}  // namespace qlm

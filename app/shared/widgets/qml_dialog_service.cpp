/*
 * Runs each dialog as a coroutine around show, which creates no dialog of its own but takes one
 * over, offers it to the host, waits for it to close and returns its result. The public methods
 * build the dialog and translate that result into their own return type.
 */
#include "shared/widgets/qml_dialog_service.h"

#include <QJSEngine>
#include <QScopeGuard>

#include "core/l10n/tr.h"
#include "core/utils/signal_wait.h"
#include "core/utils/task.h"

namespace qlm {

std::shared_ptr<DialogService> makeQmlDialogService(ProviderContainer& container) {
  return std::make_shared<QmlDialogService>(container.read(dialogRequestsProvider));
}

Task<std::optional<QVariant>> QmlDialogService::show(std::unique_ptr<PendingDialog> dialog) {
  // deleteLater: the layer may still read the dialog while its closing transition runs.
  const auto release = qScopeGuard([&dialog] { dialog.release()->deleteLater(); });
  // With no host nothing would close the dialog and the wait would never end. The guard above
  // already covers this return.
  if (!requests_.hasHost()) co_return std::nullopt;
  // The dialog has no parent, so this keeps the QML garbage collector from deleting what this
  // coroutine frees.
  QJSEngine::setObjectOwnership(dialog.get(), QJSEngine::CppOwnership);
  emit requests_.requested(dialog.get());
  // A handler may close the dialog during the emit; the result is then already stored and no wait
  // is needed.
  if (!dialog->isDone()) co_await nextEmission(dialog.get(), &PendingDialog::done);
  co_return dialog->result();
}

Task<std::optional<QVariant>> QmlDialogService::alert(QString title, QList<AlertAction> actions,
                                                      QString message) {
  co_return co_await show(
      std::make_unique<PendingDialog>(std::move(title), std::move(message), std::move(actions)));
}

Task<bool> QmlDialogService::confirm(QString title, QString confirmLabel, QString message) {
  QList<AlertAction> actions;
  actions.append(AlertAction{qlm::tr("Cancel"), false, AlertKind::Cancel});
  actions.append(AlertAction{std::move(confirmLabel), true, AlertKind::Destructive});
  const auto chosen = co_await alert(std::move(title), std::move(actions), std::move(message));
  // Cancel gives false and a dismissal gives no value; both count as a refusal.
  co_return chosen.has_value() && chosen->toBool();
}

Task<void> QmlDialogService::message(QString title, QString message) {
  QList<AlertAction> actions;
  actions.append(AlertAction{qlm::tr("Done"), {}, AlertKind::Plain});
  co_await alert(std::move(title), std::move(actions), std::move(message));
}

Task<std::optional<QString>> QmlDialogService::textPrompt(TextPrompt prompt) {
  const auto entered = co_await show(std::make_unique<PendingDialog>(std::move(prompt)));
  // No value means cancelled, which stays distinct from an empty text that was submitted.
  if (!entered) co_return std::nullopt;
  co_return entered->toString();
}

}  // namespace qlm

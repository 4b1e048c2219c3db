#pragma once
// The dialog service of the running application: each dialog becomes a PendingDialog that the
// main window's DialogLayer (QML) shows; the task completes when the layer closes it.

#include "core/ui/dialog_service.h"
#include "core/utils/task.h"
#include "shared/widgets/dialog_requests.h"

namespace qlm {

class QmlDialogService : public DialogService {
 public:
  /// `requests` must outlive the service (both live in the provider container).
  explicit QmlDialogService(DialogRequests& requests) : requests_(requests) {}

  bool canShow() override { return requests_.hasHost(); }

  Task<std::optional<QVariant>> alert(QString title, QList<AlertAction> actions,
                                      QString message = {}) override;
  Task<bool> confirm(QString title, QString confirmLabel, QString message = {}) override;
  Task<void> message(QString title, QString message) override;
  Task<std::optional<QString>> textPrompt(TextPrompt prompt) override;

 private:
  Task<std::optional<QVariant>> show(std::unique_ptr<PendingDialog> dialog);

  DialogRequests& requests_;
};

/// The dialog service that the main window's DialogLayer shows.
std::shared_ptr<DialogService> makeQmlDialogService(ProviderContainer& container);

}  // namespace qlm

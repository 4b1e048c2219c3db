#pragma once
// The dialog service of the running application: each dialog becomes a PendingDialog that the
// main window's DialogLayer (QML) shows; the task completes when the layer closes it.

#include "shared/widgets/dialog_requests.h"
#include "shared/widgets/dialog_service.h"

namespace qlm {

class QmlDialogService : public DialogService {
 public:
  /// `requests` must outlive the service (both live in the provider container).
  explicit QmlDialogService(DialogRequests& requests) : requests_(requests) {}

  QCoro::Task<std::optional<QVariant>> alert(QString title, QList<AlertAction> actions,
                                             QString message = {}) override;
  QCoro::Task<bool> confirm(QString title, QString confirmLabel, QString message = {}) override;
  QCoro::Task<void> message(QString title, QString message) override;
  QCoro::Task<std::optional<QString>> textPrompt(TextPrompt prompt) override;

 private:
  QCoro::Task<std::optional<QVariant>> show(std::unique_ptr<PendingDialog> dialog);

  DialogRequests& requests_;
};

}  // namespace qlm

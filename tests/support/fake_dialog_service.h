#pragma once
// A scripted dialog service for tests: records every dialog that code under test opens and answers
// from a queue. An empty queue answers "dismissed" (nullopt; false for confirm).
//
//   auto dialogs = std::make_shared<qlm::FakeDialogService>();
//   dialogs->answers = {QVariant(true)};                  // the next dialog: confirm chosen
//   container.override(qlm::dialogServiceProvider, std::static_pointer_cast<qlm::DialogService>(dialogs));

#include <QList>

#include "core/ui/dialog_service.h"

namespace qlm {

class FakeDialogService : public DialogService {
 public:
  struct Request {
    QString kind;  ///< "alert", "confirm", "message" or "prompt"
    QString title;
    QString message;
    QList<AlertAction> actions;  ///< alert only
    QString confirmLabel;        ///< confirm and prompt
    QString hint;                ///< prompt only
    QString initial;             ///< prompt only
    QString validationError;     ///< prompt: what validate said of the answer, if anything
  };

  QList<Request> requests;
  /// Answers in order: the chosen action's value (alert), true/false (confirm), the typed text
  /// (prompt; a rejected text counts as dismissed). nullopt or an exhausted queue: dismissed.
  QList<std::optional<QVariant>> answers;
  /// False: like start-up before the main window exists; no dialog can be shown.
  bool screenAvailable = true;

  bool canShow() override { return screenAvailable; }

  qlm::Task<std::optional<QVariant>> alert(QString title, QList<AlertAction> actions,
                                           QString message = {}) override;
  qlm::Task<bool> confirm(QString title, QString confirmLabel, QString message = {}) override;
  qlm::Task<void> message(QString title, QString message) override;
  qlm::Task<std::optional<QString>> textPrompt(TextPrompt prompt) override;

 private:
  std::optional<QVariant> nextAnswer();
};

}  // namespace qlm

/*
 * Records each dialog as a Request and answers from the scripted queue, so no dialog waits for a
 * user.
 */
#include "support/fake_dialog_service.h"

namespace qlm {

std::optional<QVariant> FakeDialogService::nextAnswer() {
  // An empty queue and a queued nullopt both reach the callers as a dismissal.
  if (answers.isEmpty()) return std::nullopt;
  return answers.takeFirst();
}

qlm::Task<std::optional<QVariant>> FakeDialogService::alert(QString title, QList<AlertAction> actions,
                                                            QString message) {
  requests.append({"alert", title, message, actions, {}, {}, {}, {}});
  co_return nextAnswer();
}

qlm::Task<bool> FakeDialogService::confirm(QString title, QString confirmLabel, QString message) {
  requests.append({"confirm", title, message, {}, confirmLabel, {}, {}, {}});
  const auto answer = nextAnswer();
  co_return answer.has_value() && answer->toBool();
}

qlm::Task<void> FakeDialogService::message(QString title, QString message) {
  requests.append({"message", title, message, {}, {}, {}, {}, {}});
  // A message takes an answer off the queue too, so a script needs an entry for it ahead of later
  // dialogs' answers.
  nextAnswer();
  co_return;
}

qlm::Task<std::optional<QString>> FakeDialogService::textPrompt(TextPrompt prompt) {
  Request request{"prompt", prompt.title, {}, {}, prompt.confirmLabel, prompt.hint, prompt.initial, {}};
  const auto answer = nextAnswer();
  std::optional<QString> text;
  if (answer) {
    // A text that validate rejects is recorded with its error and returned as nullopt; the prompt
    // is not asked again.
    request.validationError = prompt.validate ? prompt.validate(answer->toString()) : QString();
    if (request.validationError.isEmpty()) text = answer->toString();
  }
  requests.append(request);
  co_return text;
}

}  // namespace qlm

/*
 * Holds one dialog from opening to its single result. Choosing, submitting and dismissing all end
 * in finish, which stores the value at once and announces it later through a queued signal. A
 * prompt differs from an alert by having prompt_ set.
 */
#include "shared/widgets/pending_dialog.h"

#include "core/l10n/tr.h"

namespace qlm {

PendingDialog::PendingDialog(QString title, QString message, QList<AlertAction> actions)
    : title_(std::move(title)), message_(std::move(message)), actions_(std::move(actions)) {}

PendingDialog::PendingDialog(TextPrompt prompt) : title_(prompt.title) {
  const QString confirm = prompt.confirmLabel.isEmpty() ? qlm::tr("OK") : prompt.confirmLabel;
  // Cancel must stay first, because choose treats index 0 of a prompt as the dismissal.
  actions_ = {{qlm::tr("Cancel"), {}, AlertKind::Cancel}, {confirm, {}, AlertKind::Plain}};
  // Moved last, since the title and the confirm label are read from the parameter before this.
  prompt_ = std::move(prompt);
}

bool PendingDialog::defaultIsDestructive() const {
  const qsizetype index = defaultActionIndex(actions_);
  return index >= 0 && actions_[index].kind == AlertKind::Destructive;
}

void PendingDialog::choose(int index) {
  if (done_ || index < 0 || index >= actions_.size()) return;
  if (prompt_) {
    if (index == 0) dismiss();
    return;  // the confirm button submits the field's text
  }
  const QVariant& value = actions_[index].value;
  // An action with no value ends like a dismissal, while a value of false is valid and is passed
  // on.
  finish(value.isValid() ? std::optional<QVariant>(value) : std::nullopt);
}

void PendingDialog::submit(const QString& text) {
  if (done_ || !prompt_) return;
  const QString problem = prompt_->validate ? prompt_->validate(text) : QString();
  if (!problem.isEmpty()) {
    // The dialog stays open, so the user can correct the text and submit again.
    error_ = problem;
    emit errorChanged();
    return;
  }
  finish(QVariant(text));
}

void PendingDialog::dismiss() { finish(std::nullopt); }

void PendingDialog::finish(std::optional<QVariant> value) {
  // The first close wins; a later one neither changes the result nor emits done again.
  if (done_) return;
  done_ = true;
  result_ = std::move(value);
  // Queued: the awaiting task resumes on a clean stack, never inside the QML handler (or the
  // destruction) that closed the dialog.
  QMetaObject::invokeMethod(this, &PendingDialog::done, Qt::QueuedConnection);
}

}  // namespace qlm

/*
 * Shows each question as an alert and turns the value carried by the chosen action into the
 * answer, so the translated labels play no part in the result.
 */
#include "core/playback/playback_prompts.h"

#include "core/l10n/tr.h"
#include "core/utils/task.h"

namespace qlm {

Task<std::optional<ResumeAnswer>> PlaybackPrompts::askResume() {
  if (!dialogs_.canShow()) co_return ResumeAnswer::resume;
  const QList<AlertAction> actions{
      {qlm::tr("Cancel"), QVariant(), AlertKind::Cancel},
      {qlm::tr("Start from beginning"), QVariant(int(ResumeAnswer::fromStart)), AlertKind::Plain},
      {qlm::tr("Resume"), QVariant(int(ResumeAnswer::resume)), AlertKind::Plain},
  };
  const QString title = qlm::tr("Resume or start from beginning?");
  const std::optional<QVariant> chosen = co_await dialogs_.alert(title, actions);
  // Cancel carries an invalid QVariant, so choosing it and getting no choice at all both end as
  // none. Without the validity test, Cancel would convert to 0, which is ResumeAnswer::resume.
  if (!chosen || !chosen->isValid()) co_return std::nullopt;
  co_return static_cast<ResumeAnswer>(chosen->toInt());
}

Task<bool> PlaybackPrompts::confirmQueueReset() {
  if (!dialogs_.canShow()) co_return true;
  const QList<AlertAction> actions{
      {qlm::tr("Cancel"), QVariant(false), AlertKind::Cancel},
      {qlm::tr("OK"), QVariant(true), AlertKind::Plain},
  };
  const QString title = qlm::tr("Are you sure?");
  const QString message = qlm::tr("Your queue will be lost");
  const std::optional<QVariant> chosen = co_await dialogs_.alert(title, actions, message);
  // No choice counts as a refusal, so the queue is kept.
  co_return chosen && chosen->toBool();
}

}  // namespace qlm

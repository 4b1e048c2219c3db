/*
 * Holds the text of the first write failure until a live UserNotices is known, so failed and
 * tellTo may come in either order and whichever comes second shows the notice.
 */
#include "core/prefs/preference_write_failures.h"

#include "core/l10n/tr.h"
#include "core/ui/user_notices.h"
#include "core/utils/file_error.h"

namespace qlm {

void PreferenceWriteFailures::tellTo(UserNotices& notices) {
  notices_ = &notices;
  noticesAlive_ = notices.lifetime();
  tellWaiting();
}

void PreferenceWriteFailures::failed(const std::exception& failure) {
  // waiting_ covers the time before the notice is shown and told_ the time after, so a later
  // failure never replaces the first.
  if (told_ || waiting_) return;
  waiting_ = noticeText(failure);
  tellWaiting();
}

void PreferenceWriteFailures::tellWaiting() {
  if (!waiting_ || !notices_ || noticesAlive_.ended()) return;
  notices_->showNotice(*waiting_, QStringLiteral("error"));
  waiting_.reset();
  told_ = true;
}

QString PreferenceWriteFailures::noticeText(const std::exception& failure) {
  if (const auto* file = dynamic_cast<const FileError*>(&failure); file && file->isDiskFull())
    return qlm::tr("Your settings could not be saved: the disk is full");
  return qlm::tr("Your settings could not be saved");
}

}  // namespace qlm

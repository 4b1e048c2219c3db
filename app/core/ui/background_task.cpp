#include "core/ui/background_task.h"

#include "core/ui/failure_text.h"
#include "core/ui/user_notices.h"
#include "core/utils/guarded.h"
#include "core/utils/lifetime.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"

namespace qlm {
namespace {

Task<> awaitReporting(Task<> task, LogCategory category, QString operation, UserNotices* notices) {
  // The notices may go while the task runs (their window closed); a failure is then only logged.
  const LifetimeWatch noticesLive = notices ? notices->lifetime() : LifetimeWatch();
  const auto liveNotices = [&] { return noticesLive.ended() ? nullptr : notices; };
  std::exception_ptr failure;
  try {
    co_await std::move(task);
  } catch (const OwnerGone& gone) {
    failure = gone.failure;  // the work's owner went meanwhile: only a failure of its own is told
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    reportFailure(e, category, operation, liveNotices());
  } catch (...) {
    reportFailure(std::runtime_error("unknown error"), category, operation, liveNotices());
  }
}

}  // namespace

void runInBackground(Task<> task, LogCategory category, QString operation, UserNotices* notices) {
  // The wrapper catches everything, so nothing is lost when it is let go here.
  static_cast<void>(awaitReporting(std::move(task), category, std::move(operation), notices));
}

void reportFailure(const std::exception& failure, LogCategory category, const QString& operation,
                   UserNotices* notices) {
  qCWarning(category).noquote() << areaOf(category) + QStringLiteral(": ") + operation +
                                       QStringLiteral(" failed: ") + QString::fromUtf8(failure.what());
  if (notices) notices->showNotice(failureText(failure), QStringLiteral("error"));
}

}  // namespace qlm

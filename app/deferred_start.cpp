#include "deferred_start.h"

#include "startup_log.h"

namespace qlm {
namespace {

QCoro::Task<> runLogged(const DeferredStartActions::Action& action, const char* what) {
  if (!action) co_return;
  try {
    co_await action();
  } catch (const std::exception& e) {
    qCWarning(startupLog).noquote() << "startup:" << what << "failed:" << e.what();
  } catch (...) {
    qCWarning(startupLog).noquote() << "startup:" << what << "failed";
  }
}

}  // namespace

QCoro::Task<> runDeferredStart(DeferredStartActions actions, bool recoveryOk) {
  co_await runLogged(actions.restoreSession, "restoring the playback session");
  co_await runLogged(actions.openCommandLineFiles, "opening the command-line files");
  if (recoveryOk) co_await runLogged(actions.importStrays, "importing stray songs");
}

}  // namespace qlm

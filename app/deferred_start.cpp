/*
 * Runs up to three start-up actions strictly in sequence, each through a wrapper that skips an
 * empty one and logs its failure.
 */
#include "deferred_start.h"

#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"

namespace qlm {
namespace {

Task<> runLogged(const DeferredStartActions::Action& action, const char* what) {
  if (!action) co_return;
  try {
    co_await action();
  } catch (const OwnerGone&) {
    throw;  // the player is closing: nothing further is started
  } catch (const std::exception& e) {
    qCWarning(lcStartup).noquote() << "startup:" << what << "failed:" << e.what();
  } catch (...) {
    qCWarning(lcStartup).noquote() << "startup:" << what << "failed";
  }
}

}  // namespace

// The actions are taken by value so that they live in this coroutine's frame across the waits;
// runLogged holds only a reference to one of them.
Task<> runDeferredStart(DeferredStartActions actions, bool recoveryOk) {
  co_await runLogged(actions.restoreSession, "restoring the playback session");
  co_await runLogged(actions.openCommandLineFiles, "opening the command-line files");
  if (recoveryOk) co_await runLogged(actions.importStrays, "importing stray songs");
}

}  // namespace qlm

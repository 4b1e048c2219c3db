/*
 * Supplies the default mail launcher, a coroutine that opens the address only after a worker has
 * found a program for it.
 */
#include "features/settings/mail_launcher.h"

#include <QDesktopServices>

#include "core/utils/log_categories.h"
#include "core/utils/worker_task.h"
#include "features/settings/desktop_handler.h"

namespace qlm {

namespace {

Task<bool> openWithDesktop(QUrl uri) {
  // The catch turns an exception from the lookup or the opening into false, which keeps the
  // launcher's promise never to throw.
  try {
    Task<QString> finding = runOnWorker(*QThreadPool::globalInstance(), [] {
      // The environment is read inside the lambda, so it runs on the worker too.
      return desktopHandlerFor(desktopPlacesFromEnvironment(), QStringLiteral("x-scheme-handler/mailto"));
    });
    const QString handler = co_await finding;
    if (handler.isEmpty()) {
      qCInfo(lcSettings) << "settings: no program handles mailto addresses";
      co_return false;
    }
    qCInfo(lcSettings).noquote() << "settings: mailto addresses go to" << handler;
    co_return QDesktopServices::openUrl(uri);
  } catch (const std::exception& e) {
    qCWarning(lcSettings).noquote() << "settings: opening the mail program failed:" << e.what();
    co_return false;
  }
}

}  // namespace

MailLauncher desktopMailLauncher() { return MailLauncher{openWithDesktop}; }

}  // namespace qlm

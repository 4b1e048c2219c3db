/*
 * Runs a drive's sign-in and its dialog side by side. openCloudDrive creates the sign-in task,
 * shows the prompt and waits for it to close; a one-shot completed at the sign-in's end closes the
 * prompt, and a prompt that closes in another way completes the cancel signal given to the
 * sign-in. The task's result is awaited after that, and it leads to the drive's browser or to a
 * message.
 */
#include "features/import/cloud/cloud_sign_in.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QWindow>

#include "core/l10n/tr.h"
#include "core/telemetry/analytics.h"
#include "core/ui/dialog_service.h"
#include "core/utils/guarded.h"
#include "core/utils/lifetime.h"
#include "core/utils/log_categories.h"
#include "core/utils/signal_wait.h"
#include "core/utils/task.h"
#include "features/import/cloud/cloud_errors.h"
#include "shared/widgets/dialog_requests.h"

namespace qlm {

namespace {

/// The sign-in's result, after telling `ended` that it is over (however it ended).
Task<bool> endingWith(Task<bool> running, OneShot<Done> ended) {
  // The failure is held back until ended has completed and is then thrown on; otherwise a failed
  // sign-in would leave its dialog open.
  std::exception_ptr failure;
  bool signedIn = false;
  try {
    signedIn = co_await running;
  } catch (...) {
    failure = std::current_exception();
  }
  ended.complete({});
  if (failure) std::rethrow_exception(failure);
  co_return signedIn;
}

struct LaterDelete {
  void operator()(QObject* object) const { object->deleteLater(); }
};

}  // namespace

Task<bool> DialogLayerSignInPrompt::show(QString title, QString message, QString cancelLabel,
                                         OneShot<Done> closeWhen) {
  // The sign-in is already over: no dialog is shown, and true keeps the caller from cancelling.
  if (closeWhen.isDone()) co_return true;
  if (!requests_.hasHost()) co_return false;  // no window to ask in: as if dismissed
  QList<AlertAction> actions;
  actions.append(AlertAction{std::move(cancelLabel), false, AlertKind::Cancel});
  // deleteLater: the layer may still read the dialog while it fades out.
  const std::unique_ptr<PendingDialog, LaterDelete> dialog(
      new PendingDialog(std::move(title), std::move(message), actions));
  // Keeps the QML engine's garbage collector away from the dialog, which the unique_ptr owns.
  QJSEngine::setObjectOwnership(dialog.get(), QJSEngine::CppOwnership);
  bool closedByUs = false;
  const Lifetime asking;  // the end may come after this prompt has gone
  // closedByUs lies in this coroutine's frame, so the watch has to be asked before the flag is
  // written. A dialog that the user has already closed is left alone, and the result stays false.
  closeWhen.onDone([shown = QPointer<PendingDialog>(dialog.get()), &closedByUs, watch = asking.watch()] {
    if (watch.ended() || !shown || shown->isDone()) return;
    // Set before dismiss, because the done signal may resume the waiting coroutine at once, and
    // that reads the flag.
    closedByUs = true;
    shown->dismiss();
  });
  emit requests_.requested(dialog.get());
  // A dialog answered during the emit has already sent done, and waiting for another would not
  // end.
  if (!dialog->isDone()) co_await nextEmission(dialog.get(), &PendingDialog::done);
  co_return closedByUs;
}

CloudSignIn::CloudSignIn(CloudAccountsController& accounts, std::shared_ptr<SignInPrompt> prompt,
                         DialogService& dialogs, Analytics& analytics, BrowserOpener openBrowser)
    : accounts_(accounts),
      prompt_(std::move(prompt)),
      dialogs_(dialogs),
      analytics_(analytics),
      openBrowser_(std::move(openBrowser)) {}

Task<> CloudSignIn::openCloudDrive(QPointer<QObject> context, CloudDriveId drive) {
  const CloudAccounts& now = accounts_.state();
  if (now.isSignedIn(drive)) {
    if (openBrowser_) openBrowser_(drive);
    co_return;
  }
  if (now.isSigningIn(drive)) co_return;  // a second tap during a sign-in does nothing

  const QString name = cloudDriveDisplayName(drive);
  CancelSignal cancel;
  OneShot<Done> ended;
  Task<bool> running = endingWith(accounts_.signIn(drive, cancel), ended);
  const QString title = qlm::tr("Sign In");
  const QString message = qlm::tr("Continue in your browser to sign in to %@.", {name});
  const QString cancelLabel = qlm::tr("Cancel");
  const bool closedByEnd = co_await guarded(lifetime_, prompt_->show(title, message, cancelLabel, ended));
  // False means that the user cancelled or that there was no window to ask in. The task is still
  // awaited below, so its end and its errors are taken up here.
  if (!closedByEnd) cancel.complete({});

  // C++ allows no co_await inside a catch handler, so the handlers only note the texts and the
  // message is shown after them.
  QString failureTitle;
  QString failureText;
  try {
    const bool signedIn = co_await guarded(lifetime_, std::move(running));
    if (!signedIn) co_return;
    analytics_.track(QStringLiteral("cloud_signed_in"), {{QStringLiteral("drive"), cloudDriveKey(drive)}});
    if (openBrowser_) openBrowser_(drive);
    bringAppToFront();
    co_return;
  } catch (const OAuthFailed&) {
    failureTitle = name;
    failureText = qlm::tr("Couldn't start sign-in. Please try again.");
  } catch (const TokenStoreError&) {
    failureTitle = name;
    failureText = qlm::tr("Couldn't save the sign-in. Please try again.");
  } catch (const std::exception& e) {
    // Errors of other kinds are told as a missing connection; their own text goes only to the log.
    qCWarning(lcCloud).noquote().nospace() << "cloud: sign-in to " << name << " failed: " << e.what();
    failureTitle = qlm::tr("No Internet");
    failureText = qlm::tr("Please connect to the internet.");
  }
  if (context) co_await dialogs_.message(failureTitle, failureText);
}

void bringAppToFront() {
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (!window->isVisible()) continue;
    window->raise();
    window->requestActivate();
  }
}

}  // namespace qlm

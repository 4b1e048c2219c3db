#pragma once
// What a tap on a cloud drive's tile does: a signed-in drive opens its browser; a signed-out one
// starts the browser sign-in behind a small dialog ("Continue in your browser...") whose Cancel
// ends it. The dialog closes by itself when the sign-in ends. Failures are told in a message
// dialog once the sign-in dialog has closed, and only while the screen that asked is still
// there; a finished sign-in is counted ("cloud_signed_in"), opens the drive's browser and brings
// the window to the front. UI thread only; nothing here throws.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "core/utils/lifetime.h"
#include "core/utils/task.h"
#include "features/import/cloud/cloud_accounts.h"

namespace qlm {

class Analytics;
class DialogRequests;
class DialogService;

/// The sign-in dialog: shown until the user closes it or `closeWhen` completes.
class SignInPrompt {
 public:
  virtual ~SignInPrompt() = default;
  /// True when it closed because `closeWhen` completed; false when the user closed it.
  virtual Task<bool> show(QString title, QString message, QString cancelLabel, OneShot<Done> closeWhen) = 0;
};

/// The prompt in the main window's dialog layer.
class DialogLayerSignInPrompt final : public SignInPrompt {
 public:
  explicit DialogLayerSignInPrompt(DialogRequests& requests) : requests_(requests) {}
  Task<bool> show(QString title, QString message, QString cancelLabel, OneShot<Done> closeWhen) override;

 private:
  DialogRequests& requests_;
};

class CloudSignIn {
 public:
  /// Opens a signed-in drive's browser.
  using BrowserOpener = std::function<void(CloudDriveId)>;

  CloudSignIn(CloudAccountsController& accounts, std::shared_ptr<SignInPrompt> prompt, DialogService& dialogs,
              Analytics& analytics, BrowserOpener openBrowser = {});

  /// The tile's action. `context` is the element that asked; when it is gone, no message is shown.
  Task<> openCloudDrive(QPointer<QObject> context, CloudDriveId drive);

 private:
  CloudAccountsController& accounts_;
  std::shared_ptr<SignInPrompt> prompt_;
  DialogService& dialogs_;
  Analytics& analytics_;
  BrowserOpener openBrowser_;
  Lifetime lifetime_;
};

/// Asks the window manager to bring the application's window to the front; failures are ignored.
void bringAppToFront();

}  // namespace qlm

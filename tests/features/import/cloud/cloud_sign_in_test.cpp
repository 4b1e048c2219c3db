/*
 * Follows a tap on a cloud drive to its end: straight to the browser when signed in, otherwise
 * through a sign-in behind a waiting dialog that finishes, is cancelled or fails. A test taps,
 * runs the returned task and then reads which dialogs were shown, which drives were opened and
 * which messages were given. Where something must happen midway, the task is kept, the test acts,
 * and only then is the task run to its end. One test puts the real prompt in place of the fake and
 * plays the window's part itself.
 */
#include <QtTest>

#include "accounts_rig.h"
#include "core/telemetry/analytics.h"
#include "features/import/cloud/cloud_sign_in.h"
#include "shared/widgets/dialog_requests.h"
#include "support/fake_dialog_service.h"

using namespace qlm;
using test::WebAnswer;
using test::WebRequest;

namespace {

/// The sign-in dialog: stays until the sign-in ends or the test closes it as the user would.
class FakePrompt final : public SignInPrompt {
 public:
  QStringList shown;
  // Completes once, so a test that opens a second dialog has to put a new one here first.
  OneShot<Done> userCloses;

  // Gives true when the sign-in ended and false when the user closed the dialog. Both callbacks
  // hold copies of `closed`, which stand for the same pending result that is awaited below.
  qlm::Task<bool> show(QString title, QString message, QString cancelLabel,
                       OneShot<Done> closeWhen) override {
    shown << title + " | " + message + " | " + cancelLabel;
    OneShot<bool> closed;
    closeWhen.onDone([closed]() mutable { closed.complete(true); });
    userCloses.onDone([closed]() mutable { closed.complete(false); });
    co_return co_await closed;
  }
};

// The order of members matters: the flow keeps using the controller, the prompt and the services
// above it, so they are built before it and destroyed after it.
struct FlowRig {
  test::AccountsRig accounts;
  std::unique_ptr<CloudAccountsController> controller = accounts.start();
  std::shared_ptr<FakePrompt> promptPtr = std::make_shared<FakePrompt>();
  FakePrompt& prompt = *promptPtr;
  FakeDialogService dialogs;
  Analytics analytics{TelemetryConfig{}};
  QList<CloudDriveId> browsed;
  CloudSignIn flow{*controller, promptPtr, dialogs, analytics, [this](CloudDriveId d) { browsed.append(d); }};
  QObject screen;

  qlm::Task<> tap(CloudDriveId drive) { return flow.openCloudDrive(&screen, drive); }
  QStringList messages() const {
    QStringList seen;
    for (const auto& r : dialogs.requests) seen << r.title + " | " + r.message;
    return seen;
  }
};

}  // namespace

class CloudSignInTest : public QObject {
  Q_OBJECT

 private slots:
  void aSignedInDriveOpensItsBrowser() {
    FlowRig rig;
    rig.accounts.store.entries = {{"cloud_box", test::sessionJson("AT")}};
    // The session was put into the store after the rig's first controller had started, so a new
    // controller is started to read it.
    rig.controller = rig.accounts.start();
    // The rig's own flow was built on the controller just replaced, so this test needs a flow of
    // its own.
    CloudSignIn flow(*rig.controller, rig.promptPtr, rig.dialogs, rig.analytics,
                     [&](CloudDriveId d) { rig.browsed.append(d); });
    test::runTask(flow.openCloudDrive(&rig.screen, CloudDriveId::box));
    QCOMPARE(rig.browsed, QList<CloudDriveId>({CloudDriveId::box}));
    QVERIFY(rig.prompt.shown.isEmpty());
  }

  void aFinishedSignInClosesTheDialogAndOpensTheBrowser() {
    FlowRig rig;
    rig.accounts.serveDropboxSignIn();
    test::runTask(rig.tap(CloudDriveId::dropbox));
    QCOMPARE(rig.prompt.shown,
             QStringList({"Sign In | Continue in your browser to sign in to Dropbox. | Cancel"}));
    QCOMPARE(rig.browsed, QList<CloudDriveId>({CloudDriveId::dropbox}));
    QVERIFY(rig.controller->state().isSignedIn(CloudDriveId::dropbox));
    QVERIFY(rig.dialogs.requests.isEmpty());
  }

  void aTapDuringASignInDoesNothingAndCancelEndsItQuietly() {
    FlowRig rig;
    // The user stays away from the browser, so the sign-in remains open until the dialog is
    // closed.
    rig.accounts.userComesBack = false;
    // The task runs at once up to its first wait, which is why the state can be checked before the
    // task is run to its end.
    auto first = rig.tap(CloudDriveId::box);
    QVERIFY(rig.controller->state().isSigningIn(CloudDriveId::box));
    test::runTask(rig.tap(CloudDriveId::box));
    QCOMPARE(rig.prompt.shown.size(), 1);

    // Must come before the first task is run: nothing else would end the sign-in, and the run
    // would not return.
    rig.prompt.userCloses.complete({});
    test::runTask(std::move(first));
    QVERIFY(!rig.controller->state().isSigningIn(CloudDriveId::box));
    QVERIFY(rig.dialogs.requests.isEmpty());
    QVERIFY(rig.browsed.isEmpty());

    // The old one is already complete and would close the next dialog at once.
    rig.prompt.userCloses = OneShot<Done>();
    auto again = rig.tap(CloudDriveId::box);
    // A second dialog shows that cancelling left the drive free for another sign-in.
    QCOMPARE(rig.prompt.shown.size(), 2);
    rig.prompt.userCloses.complete({});
    test::runTask(std::move(again));
  }

  // Each failure gets a fresh rig: the browser doesn't open, the store can't be written, the
  // service can't be reached. The first two messages carry the drive's name as title, the last one
  // speaks of the connection instead.
  void failuresAreToldAfterTheDialogCloses() {
    {
      FlowRig rig;
      rig.accounts.browserOpens = false;
      test::runTask(rig.tap(CloudDriveId::yandex));
      QCOMPARE(rig.messages(), QStringList({"Yandex | Couldn't start sign-in. Please try again."}));
    }
    {
      FlowRig rig;
      rig.accounts.serveDropboxSignIn();
      rig.accounts.store.failWrites = true;
      test::runTask(rig.tap(CloudDriveId::dropbox));
      QCOMPARE(rig.messages(), QStringList({"Dropbox | Couldn't save the sign-in. Please try again."}));
    }
    {
      FlowRig rig;
      rig.accounts.serveDropboxSignIn();
      // Only the API address is moved. The authorization page is still served, so the sign-in gets
      // as far as its first call to the API before it fails.
      CloudHosts hosts = CloudHosts::at(rig.accounts.web.baseUrl());
      hosts.dropboxApi =
          QUrl(QStringLiteral("http://127.0.0.1:%1").arg(test::freePorts(1).first()));  // nobody there
      rig.accounts.drives = CloudDriveFactory(hosts, test::identityOf);
      test::runTask(rig.tap(CloudDriveId::dropbox));
      QCOMPARE(rig.messages(), QStringList({"No Internet | Please connect to the internet."}));
    }
  }

  void theWindowsDialogClosesWhenTheSignInEnds() {
    DialogRequests requests(nullptr);
    // Guarded pointers, because the dialogs belong to the requests object and not to this list.
    QList<QPointer<PendingDialog>> opened;
    connect(&requests, &DialogRequests::requested, this, [&](PendingDialog* d) { opened.append(d); });
    DialogLayerSignInPrompt prompt(requests);

    OneShot<Done> ended;
    auto byEnd = prompt.show("Sign In", "Continue…", "Cancel", ended);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0]->title(), QString("Sign In"));
    ended.complete({});
    // The dialog is done as soon as the sign-in ends, before the waiting task has been run.
    QVERIFY(opened[0]->isDone());
    QCOMPARE(test::runTask(std::move(byEnd)), true);

    // This sign-in does not end, so only the button can close the dialog; choice 0 is the single
    // cancel button and gives false.
    auto byUser = prompt.show("Sign In", "Continue…", "Cancel", OneShot<Done>());
    opened[1]->choose(0);
    QCOMPARE(test::runTask(std::move(byUser)), false);
  }

  void aScreenThatIsGoneHearsNothing() {
    FlowRig rig;
    rig.accounts.serveDropboxSignIn();
    // The same failed write produces a message in the test of failures, so silence here can only
    // come from the missing screen.
    rig.accounts.store.failWrites = true;
    auto screen = std::make_unique<QObject>();
    auto tapped = rig.flow.openCloudDrive(screen.get(), CloudDriveId::dropbox);
    QCOMPARE(rig.prompt.shown.size(), 1);
    screen.reset();
    test::runTask(std::move(tapped));
    QVERIFY(rig.dialogs.requests.isEmpty());
  }
};

QTEST_GUILESS_MAIN(CloudSignInTest)
#include "cloud_sign_in_test.moc"

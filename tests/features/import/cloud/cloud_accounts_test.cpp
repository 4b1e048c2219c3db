/*
 * Checks how the account controller keeps its state, the token store and the drives in step
 * through start-up, sign-in, token renewal and sign-out. Tests set the store's entries, the routes
 * and any replaced client or clock before start(), which hands them to the controller and waits
 * until the stored sessions are read. They then compare the controller's state with what is left
 * in the store, where a session is JSON under a key such as cloud_dropbox. Calls run to their end
 * in runTask, except where a test has to act while one is pending.
 */
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include "accounts_rig.h"
#include "features/import/cloud/cloud_errors.h"
#include "features/import/cloud/oauth/memory_token_store.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

using namespace qlm;
using test::WebAnswer;
using test::WebRequest;

using test::AccountsRig;
using test::sessionJson;

class CloudAccountsTest : public QObject {
  Q_OBJECT

 private slots:
  void onlyDrivesWithAClientIdAreOffered() {
    AccountsRig rig;
    // The rig gives OneDrive an empty identity, so it is the one drive missing here.
    QCOMPARE(rig.start()->available(), QList<CloudDriveId>({CloudDriveId::dropbox, CloudDriveId::googleDrive,
                                                            CloudDriveId::box, CloudDriveId::yandex}));
  }

  void startReadsTheStoredSessionsOfOfferedDrives() {
    AccountsRig rig;
    // One good session, one that is not valid JSON, and one of a drive that is not offered: only
    // the first may come through.
    rig.store.entries = {
        {"cloud_dropbox", sessionJson("D")}, {"cloud_box", "{broken"}, {"cloud_onedrive", sessionJson("O")}};
    auto accounts = rig.start();
    QVERIFY(accounts->state().loaded);
    QCOMPARE(accounts->state().sessions.keys(), QList<CloudDriveId>({CloudDriveId::dropbox}));
    QCOMPARE(accounts->state().sessions.value(CloudDriveId::dropbox).tokens.accessToken, QString("D"));
    // A broken entry counts as signed out and does not keep the other sessions from loading.
    QVERIFY_THROWS_EXCEPTION(CloudSignedOut, accounts->api(CloudDriveId::box));
  }

  void aSignInStoresTheSessionWithTheAccountsEmail() {
    AccountsRig rig;
    rig.serveDropboxSignIn();
    rig.web.route("POST", "/dropbox-api/2/users/get_current_account", [](const WebRequest&) {
      return WebAnswer::json({{"email", "me@example.com"}});
    });
    auto accounts = rig.start();
    QList<bool> signingIn;
    // Records the flag at each change, since the sign-in is over by the time runTask returns.
    connect(accounts.get(), &CloudAccountsController::stateChanged, this,
            [&] { signingIn.append(accounts->state().isSigningIn(CloudDriveId::dropbox)); });

    QVERIFY(test::runTask(accounts->signIn(CloudDriveId::dropbox, CancelSignal())));

    QCOMPARE(signingIn.first(), true);
    QVERIFY(!accounts->state().isSigningIn(CloudDriveId::dropbox));
    const CloudSession session = accounts->state().sessions.value(CloudDriveId::dropbox);
    QCOMPARE(session.email, QString("me@example.com"));
    QCOMPARE(session.tokens.accessToken, QString("AT"));
    // Parses the stored text and compares sessions, so the layout of the JSON does not matter.
    QCOMPARE(CloudSession::fromJson(
                 QJsonDocument::fromJson(rig.store.entries.value("cloud_dropbox").toUtf8()).object()),
             session);
    // The email is asked for with the token just received. If no request came, value(0) yields a
    // default one and the comparison fails instead of reading past the end.
    QCOMPARE(rig.web.requestsTo("/dropbox-api/2/users/get_current_account").value(0).header("authorization"),
             QByteArray("Bearer AT"));
  }

  void aSignInWithoutEmailStillSignsIn() {
    AccountsRig rig;
    rig.serveDropboxSignIn();
    // The sign-in itself works and only the email lookup fails, which may cost no more than a log
    // line and an empty email.
    rig.web.route("POST", "/dropbox-api/2/users/get_current_account",
                  [](const WebRequest&) { return WebAnswer::text("no", 500); });
    auto accounts = rig.start();
    test::LogCapture log;
    QVERIFY(test::runTask(accounts->signIn(CloudDriveId::dropbox, CancelSignal())));
    QCOMPARE(accounts->state().sessions.value(CloudDriveId::dropbox).email, QString());
    QVERIFY(log.all().contains("cloud: no email from Dropbox: CloudApiError("));
  }

  void aCancelledSignInLeavesNothingBehind() {
    AccountsRig rig;
    // The opener reports success but visits no page, so the sign-in stays pending until it is
    // cancelled.
    rig.userComesBack = false;
    auto accounts = rig.start();
    CancelSignal cancel;
    // The task is already running when signIn returns; the next check relies on this, as nothing
    // has waited for it yet.
    auto signingIn = accounts->signIn(CloudDriveId::box, cancel);
    QVERIFY(accounts->state().isSigningIn(CloudDriveId::box));
    cancel.complete({});
    QCOMPARE(test::runTask(std::move(signingIn)), false);
    // Loaded, with no session and no sign-in under way, just as before the attempt.
    QCOMPARE(accounts->state(), CloudAccounts({}, true, {}));
    QVERIFY(rig.store.entries.isEmpty());
  }

  void aSessionThatCannotBeStoredFailsTheSignIn() {
    AccountsRig rig;
    rig.serveDropboxSignIn();
    // The drive grants the tokens, but the store refuses them. The error must reach the caller,
    // and the session may not live on in memory, where it would be lost at the next start.
    rig.store.failWrites = true;
    auto accounts = rig.start();
    QVERIFY_THROWS_EXCEPTION(TokenStoreError,
                             test::runTask(accounts->signIn(CloudDriveId::dropbox, CancelSignal())));
    QVERIFY(!accounts->state().isSignedIn(CloudDriveId::dropbox));
    QVERIFY(!accounts->state().isSigningIn(CloudDriveId::dropbox));
    QVERIFY_THROWS_EXCEPTION(CloudSignedOut, accounts->api(CloudDriveId::dropbox));
  }

  void signingOutCancelsDownloadsRevokesAndForgets() {
    AccountsRig rig;
    rig.store.entries = {{"cloud_dropbox", sessionJson("AT")}};
    auto accounts = rig.start();
    QList<CloudDriveId> cancelled;
    accounts->setCancelDownloads([&](CloudDriveId d) { cancelled.append(d); });

    test::runTask(accounts->signOut(CloudDriveId::dropbox));

    QCOMPARE(cancelled, QList<CloudDriveId>({CloudDriveId::dropbox}));
    // The revocation needs the old access token, so it has to be sent before the session is
    // forgotten.
    QCOMPARE(rig.web.requestsTo("/dropbox-api/2/auth/token/revoke").value(0).header("authorization"),
             QByteArray("Bearer AT"));
    QVERIFY(!accounts->state().isSignedIn(CloudDriveId::dropbox));
    QVERIFY(rig.store.entries.isEmpty());
  }

  void aRevocationThatHangsIsGivenUpAfterTenSeconds() {
    AccountsRig rig;
    test::FakeClock clock;
    // Each request waits on a one-shot that nobody completes, so only the controller's own time
    // limit can end the revocation.
    test::ScriptedHttpClient silent([](CloudHttpRequest) -> qlm::Task<std::unique_ptr<CloudHttpResponse>> {
      OneShot<std::unique_ptr<CloudHttpResponse>> never;
      co_return co_await never;
    });
    // Both must be replaced before start(), which binds the controller to whatever the rig points
    // to at that moment.
    rig.http = &silent;
    rig.clock = &clock;
    rig.store.entries = {{"cloud_box", sessionJson("AT")}};
    auto accounts = rig.start();
    test::LogCapture log;
    auto signingOut = accounts->signOut(CloudDriveId::box);
    // One millisecond short of the limit the account is still signed in; the next step makes
    // 10,000 ms, and the sign-out goes on without an answer.
    clock.advance(9'999);
    QVERIFY(accounts->state().isSignedIn(CloudDriveId::box));
    clock.advance(1);
    test::runTask(std::move(signingOut));
    QVERIFY(!accounts->state().isSignedIn(CloudDriveId::box));
    QVERIFY(rig.store.entries.isEmpty());
    QVERIFY(log.all().contains("cloud: revoking Box failed: no answer in 10 s"));
  }

  void aFailedDeleteSignsOutNowAndIsRetriedAtTheNextStart() {
    AccountsRig rig;
    rig.store.entries = {{"cloud_yandex", sessionJson("AT")}, {"cloud_box", sessionJson("B")}};
    rig.store.failRemoves = true;
    {
      auto accounts = rig.start();
      QVERIFY_THROWS_EXCEPTION(TokenStoreError, test::runTask(accounts->signOut(CloudDriveId::yandex)));
      QVERIFY(!accounts->state().isSignedIn(CloudDriveId::yandex));
      // The drive is noted by its plain key, without the cloud_ prefix that the store uses.
      QCOMPARE(rig.prefs->getStringList(CloudAccountsController::pendingSignOutsKey),
               QStringList({"yandex"}));
    }
    {
      auto accounts = rig.start();  // the keyring still refuses: the drive stays signed out
      QCOMPARE(accounts->state().sessions.keys(), QList<CloudDriveId>({CloudDriveId::box}));
    }
    // With removals working again, the next start deletes the leftover entry and clears the note;
    // Box stays signed in throughout.
    rig.store.failRemoves = false;
    auto accounts = rig.start();
    QCOMPARE(accounts->state().sessions.keys(), QList<CloudDriveId>({CloudDriveId::box}));
    QVERIFY(!rig.store.entries.contains("cloud_yandex"));
    QCOMPARE(rig.prefs->getStringList(CloudAccountsController::pendingSignOutsKey), QStringList());
  }

  void aRefusedAccountIsForgottenAtItsFirstRequest() {
    AccountsRig rig;
    rig.store.entries = {{"cloud_dropbox", sessionJson("old")}};
    rig.web.route("POST", "/dropbox-api/2/users/get_current_account",
                  [](const WebRequest&) { return WebAnswer::text("", 401); });
    // The 401 makes the client try to renew the token, and invalid_grant refuses that too, so the
    // account is of no more use.
    rig.web.route("POST", "/dropbox-api/oauth2/token", [](const WebRequest&) {
      return WebAnswer::json({{"error", "invalid_grant"}}, 400);
    });
    auto accounts = rig.start();
    const auto drive = accounts->driveOf(CloudDriveId::dropbox);
    QVERIFY_THROWS_EXCEPTION(CloudSignedOut,
                             test::runTask(drive->fetchEmail(*accounts->api(CloudDriveId::dropbox))));
    // Polls, because the entry may be removed only after the failed request has already thrown.
    QTRY_VERIFY(rig.store.entries.isEmpty());
    QVERIFY(!accounts->state().isSignedIn(CloudDriveId::dropbox));
  }

  void renewedTokensAreStored() {
    AccountsRig rig;
    rig.store.entries = {{"cloud_box", sessionJson("old")}};
    // Only the renewed token is accepted, so the email arrives only if the client meets the 401,
    // renews the token and sends the request again.
    rig.web.route("GET", "/box-api/2.0/users/me", [](const WebRequest& r) {
      return r.header("authorization") == "Bearer new" ? WebAnswer::json({{"login", "b@x"}})
                                                       : WebAnswer::text("", 401);
    });
    rig.web.route("POST", "/box-api/oauth2/token", [](const WebRequest&) {
      return WebAnswer::json({{"access_token", "new"}, {"refresh_token", "RT2"}});
    });
    auto accounts = rig.start();
    const auto drive = accounts->driveOf(CloudDriveId::box);
    QCOMPARE(test::runTask(drive->fetchEmail(*accounts->api(CloudDriveId::box))), QString("b@x"));
    const CloudSession stored = CloudSession::fromJson(
        QJsonDocument::fromJson(rig.store.entries.value("cloud_box").toUtf8()).object());
    QCOMPARE(stored.tokens.accessToken, QString("new"));
    QCOMPARE(stored.tokens.refreshToken, std::optional<QString>("RT2"));
    // Renewal replaces the tokens alone: the stored email stays, although the drive has just
    // answered b@x.
    QCOMPARE(stored.email, QString("me@x"));
    QCOMPARE(accounts->state().sessions.value(CloudDriveId::box), stored);
  }
};

QTEST_GUILESS_MAIN(CloudAccountsTest)
#include "cloud_accounts_test.moc"

// Tokens, codes, verifiers and client secrets never reach a console line: a whole sign-in,
// renewal, listing and download (with failures on the way) is run and its console is searched.

#include <QJsonArray>
#include <QtTest>

#include "accounts_rig.h"
#include "core/storage/app_storage.h"
#include "features/import/cloud/cloud_downloads.h"
#include "support/fake_clock.h"

using namespace qlm;
using test::WebAnswer;
using test::WebRequest;

class CloudLogTest : public QObject {
  Q_OBJECT

 private slots:
  void noSecretReachesTheConsole() {
    test::LogCapture log;
    test::AccountsRig rig;
    // Starts with the one fixed text and grows while the fake servers answer, because states,
    // challenges and verifiers are known only from the requests that carry them.
    QStringList secrets{"box-secret"};
    for (const QString prefix : {"dropbox-web", "box-account"}) {
      rig.web.route("GET",
                    "/" + prefix + (prefix == "dropbox-web" ? "/oauth2/authorize" : "/api/oauth2/authorize"),
                    [&, prefix](const WebRequest& r) {
                      secrets << r.query.queryItemValue("state") << r.query.queryItemValue("code_challenge");
                      // The redirect address sits percent-encoded inside the query, so it is fully
                      // decoded before it is parsed as a URL of its own.
                      QUrl back(r.query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
                      back.setQuery("code=CODE-" + prefix + "&state=" + r.query.queryItemValue("state"));
                      return WebAnswer::redirect(back);
                    });
    }
    secrets << "CODE-dropbox-web"
            << "CODE-box-account";
    // Numbers the tokens so that each answer hands out new ones: 1 for Dropbox, 2 for Box, 3 for
    // the renewal that the refused listing forces.
    int tokenCalls = 0;
    auto tokens = [&](const WebRequest& r) {
      // A request without a verifier adds an empty string here, which is taken out again before
      // the search.
      secrets << r.form().queryItemValue("code_verifier");
      ++tokenCalls;
      const QString access = QString("AT-%1-secret").arg(tokenCalls),
                    refresh = QString("RT-%1-secret").arg(tokenCalls);
      secrets << access << refresh;
      return WebAnswer::json({{"access_token", access}, {"refresh_token", refresh}, {"expires_in", 3600}});
    };
    rig.web.route("POST", "/dropbox-api/oauth2/token", tokens);
    rig.web.route("POST", "/box-api/oauth2/token", tokens);
    // The sign-in must succeed although its account lookup fails, and the failure has to leave the
    // two lines looked for at the end.
    rig.web.route("POST", "/dropbox-api/2/users/get_current_account",
                  [](const WebRequest&) { return WebAnswer::text("{\"error\":\"expired\"}", 500); });
    bool renewed = false;
    rig.web.route("GET", "/box-api/2.0/folders/0/items", [&](const WebRequest&) {
      if (!renewed) {  // the first listing is refused: the token is renewed
        renewed = true;
        return WebAnswer::text("", 401);
      }
      return WebAnswer::json(
          {{"entries", QJsonArray{QJsonObject{{"type", "file"}, {"id", "7"}, {"name", "a.mp3"}}}}});
    });
    // The first download request is answered 503, so the queue has to log a failure and try again
    // before it gets the content.
    int downloads = 0;
    rig.web.route("GET", "/box-api/2.0/files/7/content", [&](const WebRequest&) {
      return ++downloads == 1 ? WebAnswer::text("busy", 503) : WebAnswer::text("audio");
    });

    auto accounts = rig.start();
    QVERIFY(test::runTask(accounts->signIn(CloudDriveId::dropbox, CancelSignal())));
    QVERIFY(test::runTask(accounts->signIn(CloudDriveId::box, CancelSignal())));
    const auto box = accounts->driveOf(CloudDriveId::box);
    const QList<CloudEntry> listed = test::runTask(box->list(*accounts->api(CloudDriveId::box), "0"));

    QTemporaryDir storageDir;
    AppStorage storage(storageDir.path());
    test::FakeClock clock;
    CloudDownloadController queue({*accounts, rig.net.http, storage, clock,
                                   [](QStringList, std::function<bool()>) -> qlm::Task<> { co_return; }});
    queue.enqueue(CloudDriveId::box, listed);
    // The first attempt must have failed before the fake clock moves. Advanced earlier, the 2000
    // ms would pass with no retry waiting for them.
    QTRY_VERIFY(log.all().contains("(attempt 1)"));
    clock.advance(2000);
    QTRY_COMPARE(queue.state().find("box|7")->phase, CloudDownloadPhase::finished);
    test::runTask(accounts->signOut(CloudDriveId::box));

    // Every string contains the empty string, so one left in the list would fail the search below.
    secrets.removeAll(QString());
    QCOMPARE(tokenCalls, 3);
    // The fixed text, two codes and three pairs of tokens make 9. Reaching 12 takes at least three
    // captured states, challenges or verifiers, so the search can't pass on a list that was hardly
    // filled.
    QVERIFY(secrets.size() >= 12);
    const QString console = log.all();
    // These two lines prove that the console was really captured; without them an empty capture
    // would pass the search too.
    QVERIFY(console.contains("cloud: no email from Dropbox"));
    QVERIFY(console.contains("cloud: /dropbox-api/2/users/get_current_account answered 500"));
    for (const QString& secret : secrets) QVERIFY2(!console.contains(secret), qPrintable(secret));
  }
};

QTEST_GUILESS_MAIN(CloudLogTest)
#include "cloud_log_test.moc"

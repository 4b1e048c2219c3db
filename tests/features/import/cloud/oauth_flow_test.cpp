#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "cloud_test_rig.h"
#include "fake_web_server.h"
#include "features/import/cloud/cloud_errors.h"
#include "features/import/cloud/drives/cloud_drive.h"
#include "features/import/cloud/oauth/oauth_flow.h"
#include "features/import/cloud/oauth/oauth_pages.h"
#include "features/import/cloud/oauth/pkce.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

using namespace qlm;
using test::WebAnswer;
using test::WebRequest;

namespace {

const CloudClient client{"the-client-id", ""};

/// A drive's authorization page that sends the browser straight back with a code (or an error).
void serveAuthorizePage(test::FakeWebServer& web, const QString& path, QString code = "the-code") {
  // The handler runs long after this call has returned, so it keeps its own copy of the code.
  web.route("GET", path, [code](const WebRequest& r) {
    // The flow puts its callback address, with the port it got, into this parameter. Decoding it
    // fully gives a URL the browser can be sent back to.
    QUrl back(r.query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    QUrlQuery query;
    // An empty code plays the user who refuses: the redirect then carries an error and no code.
    if (code.isEmpty()) {
      query.addQueryItem("error", "access_denied");
    } else {
      query.addQueryItem("code", code);
    }
    // The state goes back unchanged, since the listener answers 400 to a callback whose state is
    // not the one of the running sign-in.
    query.addQueryItem("state", r.query.queryItemValue("state", QUrl::FullyDecoded));
    back.setQuery(query);
    return WebAnswer::redirect(back);
  });
}

void serveTokens(test::FakeWebServer& web, const QString& path, WebAnswer answer) {
  // The answer does not depend on the form that was posted. Tests that care about the form read it
  // afterwards from the server's recorded requests.
  web.route("POST", path, [answer](const WebRequest&) { return answer; });
}

/// The query of a URL as a form reads it ("+" is a space).
QUrlQuery formQuery(const QUrl& url) { return QUrlQuery(url.query(QUrl::FullyEncoded).replace('+', "%20")); }

bool canConnect(quint16 port) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  return socket.waitForConnected(1000);
}

}  // namespace

class OAuthFlowTest : public QObject {
  Q_OBJECT

  test::LoopbackHttp net_;
  std::unique_ptr<test::FakeWebServer> web_;
  std::unique_ptr<test::FakeBrowser> browser_;
  // Candidates in the order the flow tries them: a sign-in uses ports_[0] when it is free and
  // ports_[1] when the first is taken.
  QList<quint16> ports_;
  std::unique_ptr<CloudDrive> dropbox_;

  // The browser is looked up when the flow opens its page, not now. Tests that need another
  // browser replace openBrowser in the copy they get.
  LoopbackOAuth::Settings settings() {
    LoopbackOAuth::Settings s;
    s.ports = ports_;
    s.openBrowser = [this](const QUrl& url) { return browser_->open(url); };
    return s;
  }

 private slots:
  // QtTest calls this before each test function and again before each data row, so recorded
  // requests and opened pages do not carry over.
  void init() {
    web_ = std::make_unique<test::FakeWebServer>();
    browser_ = std::make_unique<test::FakeBrowser>();
    ports_ = test::freePorts(3);
    // Built last, because the drive's URLs point at the web server made above.
    dropbox_ = CloudDrive::of(CloudDriveId::dropbox, client, CloudHosts::at(web_->baseUrl()));
  }

  void signInExchangesTheCodeWithItsVerifierAndClosesTheListener() {
    serveAuthorizePage(*web_, "/dropbox-web/oauth2/authorize");
    serveTokens(*web_, "/dropbox-api/oauth2/token",
                WebAnswer::json({{"access_token", "AT"}, {"refresh_token", "RT"}, {"expires_in", 14400}}));
    LoopbackOAuth oauth(net_.clock, settings());

    // Everything happens inside this one call: the flow opens the page, the fake browser follows
    // the redirect to the listener, and the code that arrives there is exchanged at the token
    // endpoint.
    const CloudTokens tokens =
        test::runTask(oauth.authorize(dropbox_->authSettings(), net_.http, CancelSignal()));

    QCOMPARE(tokens.accessToken, QString("AT"));
    QCOMPARE(tokens.refreshToken, std::optional<QString>("RT"));
    QVERIFY(tokens.expiresAtMs.has_value());
    // The redirect ended at the listener, so the browser's last page is the one the flow itself
    // served.
    QCOMPARE(browser_->lastStatus, 200);
    QVERIFY(browser_->lastPage.contains("You are signed in."));

    // value(0) gives an empty URL if no page was opened, so the comparisons below fail instead of
    // the test crashing.
    const QUrlQuery page(browser_->opened.value(0));
    QCOMPARE(page.queryItemValue("redirect_uri", QUrl::FullyDecoded),
             QString("http://localhost:%1/callback").arg(ports_[0]));
    const QUrlQuery form = web_->requestsTo("/dropbox-api/oauth2/token").value(0).form();
    QCOMPARE(form.queryItemValue("grant_type"), QString("authorization_code"));
    QCOMPARE(form.queryItemValue("code"), QString("the-code"));
    // OAuth wants the same redirect address in the exchange as on the authorization page; a server
    // may refuse the code otherwise.
    QCOMPARE(form.queryItemValue("redirect_uri", QUrl::FullyDecoded),
             page.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    QCOMPARE(form.queryItemValue("client_id"), QString("the-client-id"));
    QVERIFY(!form.hasQueryItem("client_secret"));
    // The page saw only the hash of the verifier, and the exchange reveals the verifier itself.
    // Hashing it again must give the page's challenge, which is the check a real server makes.
    QCOMPARE(pkceChallenge(form.queryItemValue("code_verifier")), page.queryItemValue("code_challenge"));
    QCOMPARE(page.queryItemValue("code_challenge_method"), QString("S256"));
    QCOMPARE(page.queryItemValue("state").size(), 32);
    QCOMPARE(form.queryItemValue("code_verifier").size(), 64);
    // The port must be free again once the sign-in is done, or the next one would have to move to
    // another port.
    QVERIFY(!canConnect(ports_[0]));
  }

  void aTakenPortMovesTheSignInToTheNextOne_data() {
    QTest::addColumn<bool>("onIpv6");
    QTest::newRow("taken on 127.0.0.1") << false;
    // A program on ::1 would get the code when the browser resolves "localhost" to ::1.
    QTest::newRow("taken on ::1") << true;
  }
  // The redirect address says "localhost", which may mean either loopback address, so a port taken
  // on just one of them has to be passed over as a whole.
  void aTakenPortMovesTheSignInToTheNextOne() {
    QFETCH(bool, onIpv6);
    QTcpServer squatter;
    // The squatter holds the port until the test ends, so it is there for the whole sign-in.
    if (!squatter.listen(onIpv6 ? QHostAddress::LocalHostIPv6 : QHostAddress::LocalHost, ports_[0]))
      QSKIP("this machine has no such loopback address");
    serveAuthorizePage(*web_, "/dropbox-web/oauth2/authorize");
    serveTokens(*web_, "/dropbox-api/oauth2/token", WebAnswer::json({{"access_token", "AT"}}));
    LoopbackOAuth oauth(net_.clock, settings());

    test::runTask(oauth.authorize(dropbox_->authSettings(), net_.http, CancelSignal()));

    QCOMPARE(QUrlQuery(browser_->opened.value(0)).queryItemValue("redirect_uri", QUrl::FullyDecoded),
             QString("http://localhost:%1/callback").arg(ports_[1]));
  }

  void withEveryPortTakenTheSignInFailsWithoutABrowser() {
    // A QTcpServer can be neither copied nor moved, so the vector holds pointers. It also keeps
    // the ports taken until the end of the test.
    std::vector<std::unique_ptr<QTcpServer>> squatters;
    for (quint16 port : ports_) {
      squatters.push_back(std::make_unique<QTcpServer>());
      QVERIFY(squatters.back()->listen(QHostAddress::LocalHost, port));
    }
    LoopbackOAuth oauth(net_.clock, settings());
    try {
      test::runTask(oauth.authorize(dropbox_->authSettings(), net_.http, CancelSignal()));
      QFAIL("no port was free");
    } catch (const OAuthFailed& e) {
      QCOMPARE(e.reason(), QString("no free port for the sign-in"));
    }
    // The port is found before the browser opens; the user is not sent to a page that could not
    // lead back.
    QVERIFY(browser_->opened.isEmpty());
  }

  void theListenerAnswersOnlyTheCallbackWithThisSignInsState() {
    serveTokens(*web_, "/dropbox-api/oauth2/token", WebAnswer::json({{"access_token", "AT"}}));
    LoopbackOAuth::Settings s = settings();
    QUrl authorizePage;
    // This browser only notes the page, so the test can play the user's browser by hand and choose
    // each request to the listener.
    s.openBrowser = [&](const QUrl& url) {
      authorizePage = url;
      return true;
    };
    LoopbackOAuth oauth(net_.clock, s);
    // The sign-in is started but not awaited yet: it has to stay open while the requests below
    // arrive.
    auto signIn = oauth.authorize(dropbox_->authSettings(), net_.http, CancelSignal());
    QTRY_VERIFY(authorizePage.isValid());
    const QUrl callback(QUrlQuery(authorizePage).queryItemValue("redirect_uri", QUrl::FullyDecoded));
    const QString state = QUrlQuery(authorizePage).queryItemValue("state");

    auto at = [&](const QString& pathAndQuery) {
      return QUrl(callback.toString().replace("/callback", pathAndQuery));
    };
    QCOMPARE(browser_->get(at("/favicon.ico")), 404);
    QCOMPARE(browser_->get(at("/callback?code=c&state=stale")), 400);
    QVERIFY(browser_->lastPage.contains("This sign-in page is out of date."));
    // A missing state counts as a wrong one. None of the three refused requests may end the
    // sign-in, or the good callback that follows would find no listener.
    QCOMPARE(browser_->get(at("/callback?code=c")), 400);
    QCOMPARE(browser_->get(at("/callback?code=c&state=" + state)), 200);

    test::runTask(std::move(signIn));
    QCOMPARE(web_->requestsTo("/dropbox-api/oauth2/token").value(0).form().queryItemValue("code"),
             QString("c"));
    QCOMPARE(browser_->get(at("/callback?code=d&state=" + state)), 0);  // nobody listens any more
  }

  void aPageWithoutCodeCancelsTheSignIn() {
    serveAuthorizePage(*web_, "/dropbox-web/oauth2/authorize", QString());
    LoopbackOAuth oauth(net_.clock, settings());
    QVERIFY_THROWS_EXCEPTION(
        OAuthCancelled, test::runTask(oauth.authorize(dropbox_->authSettings(), net_.http, CancelSignal())));
    QVERIFY(browser_->lastPage.contains("Sign-in was cancelled."));
    // Without a code there is nothing to exchange, so the token endpoint must not be asked at all.
    QVERIFY(web_->requestsTo("/dropbox-api/oauth2/token").isEmpty());
  }

  void cancellingOrWaitingTooLongEndsTheSignIn() {
    // A clock of its own lets the test move the flow's time by hand instead of waiting for
    // minutes.
    test::FakeClock clock;
    LoopbackOAuth::Settings s = settings();
    s.openBrowser = [](const QUrl&) { return true; };  // the user never comes back
    LoopbackOAuth oauth(clock, s);

    CancelSignal cancel;
    auto cancelled = oauth.authorize(dropbox_->authSettings(), net_.http, cancel);
    // Waits until the listener is up, so that the cancel meets a sign-in that is really waiting
    // for its callback.
    QTRY_VERIFY(canConnect(ports_[0]));
    cancel.complete({});
    QVERIFY_THROWS_EXCEPTION(OAuthCancelled, test::runTask(std::move(cancelled)));
    // The cancelled sign-in has to give its port back, as the second one below is expected on the
    // same port.
    QVERIFY(!canConnect(ports_[0]));

    auto timedOut = oauth.authorize(dropbox_->authSettings(), net_.http, CancelSignal());
    QTRY_VERIFY(canConnect(ports_[0]));
    // The limit is 300 s: at 299,000 ms the listener still accepts, and the last 1,000 ms end the
    // sign-in. Running out of time is reported as a cancel, not as a failure.
    clock.advance(299'000);
    QVERIFY(canConnect(ports_[0]));
    clock.advance(1'000);
    QVERIFY_THROWS_EXCEPTION(OAuthCancelled, test::runTask(std::move(timedOut)));
  }

  void aBrowserThatCannotOpenFailsTheSignIn() {
    LoopbackOAuth::Settings s = settings();
    s.openBrowser = [](const QUrl&) { return false; };
    LoopbackOAuth oauth(net_.clock, s);
    try {
      test::runTask(oauth.authorize(dropbox_->authSettings(), net_.http, CancelSignal()));
      QFAIL("no browser");
    } catch (const OAuthFailed& e) {
      QCOMPARE(e.reason(), QString("could not open the browser"));
    }
    // The listener is already open when the browser is asked for, so this failure has to close it
    // too.
    QVERIFY(!canConnect(ports_[0]));
  }

  void refusedExchangesFailTheSignIn_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("server error") << 500 << QByteArray(R"({"error":"server_error"})");
    // A success status is not enough: without JSON the exchange fails, and the reason then reads
    // "token: HTTP 200".
    QTest::newRow("200 that is no json") << 200 << QByteArray("<html>");
    QTest::newRow("bad request") << 400
                                 << QByteArray(
                                        R"({"error":"invalid_grant","error_description":"code used"})");
  }
  void refusedExchangesFailTheSignIn() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    serveAuthorizePage(*web_, "/dropbox-web/oauth2/authorize");
    serveTokens(*web_, "/dropbox-api/oauth2/token", WebAnswer::text(body, status));
    LoopbackOAuth oauth(net_.clock, settings());
    // Has to exist before the sign-in runs to catch the line logged on the refusal.
    test::LogCapture log;
    try {
      test::runTask(oauth.authorize(dropbox_->authSettings(), net_.http, CancelSignal()));
      QFAIL("the exchange was refused");
    } catch (const OAuthFailed& e) {
      QCOMPARE(e.reason(), QString("token: HTTP %1").arg(status));
    }
    QVERIFY(log.all().contains(QString("cloud sign-in: token exchange answered %1: ").arg(status)));
  }

  void authorizationUrlsCarryEachDrivesParameters() {
    const CloudHosts hosts;
    auto query = [&](CloudDriveId id) {
      const auto clientSettings = CloudDrive::of(id, CloudClient{"cid", "secret"}, hosts)->authSettings();
      // The URL writes a space as "+", so formQuery turns it back first; otherwise Google's scope
      // would read "drive.readonly+email".
      return formQuery(LoopbackOAuth::authorizationUrl(clientSettings, oauthRedirectUri(47913), "S", "V"));
    };
    const QUrlQuery google = query(CloudDriveId::googleDrive);
    QCOMPARE(google.queryItemValue("scope", QUrl::FullyDecoded),
             QString("https://www.googleapis.com/auth/drive.readonly email"));
    QCOMPARE(google.queryItemValue("access_type"), QString("offline"));
    QCOMPARE(google.queryItemValue("prompt"), QString("consent"));
    QCOMPARE(google.queryItemValue("response_type"), QString("code"));
    QCOMPARE(google.queryItemValue("redirect_uri", QUrl::FullyDecoded),
             QString("http://localhost:47913/callback"));

    const QUrlQuery box = query(CloudDriveId::box);
    // Box gets neither a scope nor a PKCE challenge. The secret stays out of the URL as well,
    // since the user's browser gets to see that.
    QVERIFY(!box.hasQueryItem("scope"));
    QVERIFY(!box.hasQueryItem("code_challenge"));
    QVERIFY(!box.hasQueryItem("client_secret"));
    for (CloudDriveId id :
         {CloudDriveId::dropbox, CloudDriveId::googleDrive, CloudDriveId::oneDrive, CloudDriveId::yandex})
      QCOMPARE(query(id).queryItemValue("code_challenge"), pkceChallenge("V"));
    QCOMPARE(query(CloudDriveId::dropbox).queryItemValue("token_access_type"), QString("offline"));

    // The authorize URL may bring a query of its own. Here tenant stays, state=old is replaced in
    // its place by S, the flow's parameters follow, and the extra ones come last, with "x y"
    // written as x+y.
    OAuthSettings own;
    own.authorizeUrl = QUrl("https://auth.example/authorize?tenant=t1&state=old");
    own.extraParams = {{"prompt", "x y"}};
    const QUrl url = LoopbackOAuth::authorizationUrl(own, oauthRedirectUri(1), "S", "V");
    QCOMPARE(url.query(QUrl::FullyEncoded), QString("tenant=t1&state=S&response_type=code&client_id=&"
                                                    "redirect_uri=http%3A%2F%2Flocalhost%3A1%2Fcallback"
                                                    "&prompt=x+y"));
  }

  // The outcome column holds "access/refresh" for new tokens, "signed out", or the reason of the
  // failure.
  void renewals_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("new tokens, old refresh kept")
        << 200 << QByteArray(R"({"access_token":"AT2"})") << "AT2/RT";
    QTest::newRow("rotated refresh") << 200 << QByteArray(R"({"access_token":"AT2","refresh_token":"RT2"})")
                                     << "AT2/RT2";
    QTest::newRow("invalid_grant signs out")
        << 400 << QByteArray(R"({"error":"invalid_grant"})") << "signed out";
    // The error in the body decides here, not the status: invalid_grant signs the user out even
    // when it comes with 200.
    QTest::newRow("invalid_grant with 200")
        << 200 << QByteArray(R"({"error":"invalid_grant"})") << "signed out";
    QTest::newRow("other refusal") << 400 << QByteArray(R"({"error":"invalid_client"})")
                                   << "refresh: HTTP 400";
    QTest::newRow("server error") << 503 << QByteArray("down") << "refresh: HTTP 503";
  }
  void renewals() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    serveTokens(*web_, "/box-api/oauth2/token", WebAnswer::text(body, status));
    const auto box =
        CloudDrive::of(CloudDriveId::box, CloudClient{"cid", "csecret"}, CloudHosts::at(web_->baseUrl()));
    QString result;
    try {
      // "RT" is the token in use. An answer without a refresh token keeps it, giving "AT2/RT"; one
      // that brings RT2 replaces it, giving "AT2/RT2".
      const CloudTokens t =
          test::runTask(LoopbackOAuth::refresh(box->authSettings(), net_.http, "RT", net_.clock));
      result = t.accessToken + "/" + t.refreshToken.value_or("-");
    } catch (const CloudSignedOut&) {
      result = "signed out";
    } catch (const OAuthFailed& e) {
      result = e.reason();
    }
    QCOMPARE(result, outcome);
    const QUrlQuery form = web_->requestsTo("/box-api/oauth2/token").value(0).form();
    // The request is the same for every row, since the answer only matters afterwards. Unlike the
    // authorization URL, this form carries the client secret.
    QCOMPARE(form.toString(),
             QString("grant_type=refresh_token&refresh_token=RT&client_id=cid&client_secret=csecret"));
  }

  void pagesShowTheirTextAsText() {
    const LoopbackAnswer page = oauthPage("<b>Tom & Jerry</b>", 400);
    QCOMPARE(page.status, 400);
    // The text is escaped before it goes into the page, so markup in a message is shown as
    // characters and not run by the browser.
    QVERIFY(page.body.contains("<p>&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;</p>"));
    QVERIFY(page.body.contains("<title>Quilmera</title>"));
    QVERIFY(page.headers.contains(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store"))));
  }
};

QTEST_GUILESS_MAIN(OAuthFlowTest)
#include "oauth_flow_test.moc"

/*
 * Tests two layers over a scripted HTTP client: PatientClient, which gives up on a late head or a
 * stalled body, and AuthorizedClient, which adds the account's token, renews it and restricts
 * where it is sent. Time comes from a fake clock that the tests move by hand. AccountRig plays
 * both the token endpoint and the API and counts renewals and sign-outs; a test sets the rig's
 * answers first, then sends and checks what went out.
 */
#include <QtTest>

#include "cloud_test_rig.h"
#include "features/import/cloud/cloud_errors.h"
#include "features/import/cloud/oauth/authorized_client.h"
#include "features/import/cloud/patient_client.h"
#include "support/fake_clock.h"
#include "support/run_task.h"

using namespace qlm;
using test::answer;

namespace {

const QUrl api("https://api.example/v1/items");
const QUrl tokenUrl("https://auth.example/token");
constexpr qint64 start = 1'700'000'000'000;

/// A body that gives one chunk after each of `pauses` (ms on the fake clock).
class TimedResponse final : public CloudHttpResponse {
 public:
  TimedResponse(Clock& clock, QList<qint64> pauses, bool* closed)
      : CloudHttpResponse(HttpHead{200, -1, {}, api}),
        clock_(clock),
        pauses_(std::move(pauses)),
        closed_(closed) {}
  qlm::Task<std::optional<QByteArray>> nextChunk() override {
    if (pauses_.isEmpty()) co_return std::nullopt;
    OneShot<Done> due;
    // The pause starts when the chunk is asked for, not when the response is made. Copies of `due`
    // share one completion, so completing the captured one resumes the coroutine waiting below.
    auto timer = clock_.startTimer(pauses_.takeFirst(), [due]() mutable { due.complete({}); });
    co_await due;
    co_return QByteArray("x");
  }
  void close() override { *closed_ = true; }

 private:
  Clock& clock_;
  QList<qint64> pauses_;
  // Belongs to the test, which reads it after handing the response over, so it must outlive this
  // object.
  bool* closed_;
};

// Several members and the client's callbacks capture `this`, so a rig must stay where it was built
// and outlive the clients made from it.
struct AccountRig {
  test::FakeClock clock{start};
  int tokenPosts = 0;
  int signedOut = 0;
  QList<CloudTokens> renewed;
  OneShot<Done> tokenGate;  // the token endpoint answers once this completes
  bool gateTokens = false;
  std::function<std::unique_ptr<CloudHttpResponse>(const CloudHttpRequest&)> apiAnswer =
      [](const CloudHttpRequest&) { return answer(200, "{}"); };
  std::unique_ptr<CloudHttpResponse> tokenAnswer() {
    // Carries no refresh token, so a renewal has to keep the one the account already holds.
    return answer(200, R"({"access_token":"AT2","expires_in":3600})");
  }
  std::function<std::unique_ptr<CloudHttpResponse>()> tokens = [this] { return tokenAnswer(); };

  // Tells token requests from API calls by the exact URL; only the former are counted and can be
  // held back by the gate.
  test::ScriptedHttpClient inner{[this](CloudHttpRequest r) -> qlm::Task<std::unique_ptr<CloudHttpResponse>> {
    if (r.url == tokenUrl) {
      ++tokenPosts;
      if (gateTokens) {
        OneShot<Done> gate = tokenGate;
        co_await gate;
      }
      co_return tokens();
    }
    co_return apiAnswer(r);
  }};

  std::unique_ptr<AuthorizedClient> client(CloudTokens t, QString type = "Bearer") {
    OAuthSettings clientSettings;
    clientSettings.tokenUrl = tokenUrl;
    clientSettings.client = {"cid", ""};
    return std::make_unique<AuthorizedClient>(
        inner, clock,
        AuthorizedClient::Account{clientSettings, type, {"https://api.example:443"}, std::move(t)},
        [this](CloudTokens t) -> qlm::Task<> {
          renewed.append(t);
          co_return;
        },
        [this] { ++signedOut; });
  }

  QStringList authorizations() const {
    QStringList seen;
    // Follows the order of sending. A request without the header would give an empty entry, so a
    // missing token shows up in the comparison too.
    for (const CloudHttpRequest& r : inner.sent) {
      if (r.url != tokenUrl) seen << QString::fromUtf8(r.header("Authorization"));
    }
    return seen;
  }
};

CloudHttpRequest get(const QUrl& url = api) {
  CloudHttpRequest r;
  r.url = url;
  return r;
}

}  // namespace

class HttpClientsTest : public QObject {
  Q_OBJECT

 private slots:
  void theHeadMustComeWithin30Seconds() {
    test::FakeClock clock;
    OneShot<Done> late;
    auto inner = std::make_unique<test::ScriptedHttpClient>(
        [late](CloudHttpRequest) -> qlm::Task<std::unique_ptr<CloudHttpResponse>> {
          OneShot<Done> wait = late;
          co_await wait;
          co_return answer(200);
        });
    PatientClient patient(std::move(inner), clock);
    auto sending = patient.send(get());
    clock.advance(29'999);
    // Together the two steps make exactly 30'000 ms, which already counts as too late.
    clock.advance(1);
    try {
      test::runTask(std::move(sending));
      QFAIL("the head came too late");
    } catch (const HttpFailure& e) {
      QCOMPARE(e.message(), QString("no answer in 30 s"));
      QCOMPARE(e.url(), api);
    }
    late.complete({});  // the inner request ends after all; its answer is dropped
  }

  void aBodyMayPauseUpTo60SecondsBetweenChunks_data() {
    QTest::addColumn<QList<qint64>>("pauses");
    QTest::addColumn<bool>("completes");
    // The limit runs from chunk to chunk, not over the whole body: four pauses of 59 s take 236 s
    // and still pass, while a single one of 61 s fails even after a chunk has arrived.
    QTest::newRow("59 s between many chunks") << QList<qint64>{59'000, 59'000, 59'000, 59'000} << true;
    QTest::newRow("61 s between two") << QList<qint64>{1'000, 61'000} << false;
  }
  void aBodyMayPauseUpTo60SecondsBetweenChunks() {
    QFETCH(QList<qint64>, pauses);
    QFETCH(bool, completes);
    test::FakeClock clock;
    bool closed = false;
    auto inner = std::make_unique<test::ScriptedHttpClient>(
        [&](CloudHttpRequest) -> qlm::Task<std::unique_ptr<CloudHttpResponse>> {
          co_return std::make_unique<TimedResponse>(clock, pauses, &closed);
        });
    PatientClient patient(std::move(inner), clock);
    std::unique_ptr<CloudHttpResponse> response = test::runTask(patient.send(get()));
    // Reading must begin before the clock moves, because the first pause is timed from the first
    // request for a chunk.
    auto reading = response->readAll();
    // A step is longer than a 59 s pause but shorter than the 60 s limit. Five steps make 297.5 s,
    // enough for the 236 s of the longest row.
    for (int i = 0; i < 5; ++i) clock.advance(59'500);
    try {
      const QByteArray body = test::runTask(std::move(reading));
      QVERIFY(completes);
      QCOMPARE(body, QByteArray(pauses.size(), 'x'));
    } catch (const HttpFailure& e) {
      QVERIFY(!completes);
      QCOMPARE(e.message(), QString("nothing received for 60 s"));
      // Giving up must also close the inner response, not just report the failure.
      QVERIFY(closed);
    }
  }

  void tenStaleRequestsShareOneRenewal() {
    AccountRig rig;
    rig.gateTokens = true;
    // With 30 s left the token has not expired yet, but the client already treats it as stale and
    // renews it before sending.
    auto client = rig.client(CloudTokens{"AT", "RT", start + 30'000});
    std::vector<qlm::Task<std::unique_ptr<CloudHttpResponse>>> sending;
    for (int i = 0; i < 10; ++i) sending.push_back(client->send(get()));
    // No task has been run to its end yet: send() gets as far as the closed gate by itself. The
    // first call posts the renewal and the other nine wait for the same one.
    QCOMPARE(rig.tokenPosts, 1);
    rig.tokenGate.complete({});
    for (auto& task : sending) QCOMPARE(test::runTask(std::move(task))->status(), 200);
    QCOMPARE(rig.tokenPosts, 1);
    QCOMPARE(rig.authorizations(), QStringList(10, "Bearer AT2"));
    QCOMPARE(rig.renewed.size(), 1);
    QCOMPARE(client->tokens().refreshToken, std::optional<QString>("RT"));
  }

  void a401IsRepeatedOnceWithRenewedTokens() {
    AccountRig rig;
    rig.apiAnswer = [](const CloudHttpRequest& r) {
      return r.header("Authorization") == "Bearer AT2" ? answer(200, "ok") : answer(401);
    };
    // Without an expiry time the client cannot tell that the token is stale, so only the 401 sets
    // off the renewal.
    auto client = rig.client(CloudTokens{"AT", "RT", std::nullopt});
    auto response = test::runTask(client->send(get()));
    QCOMPARE(response->status(), 200);
    QCOMPARE(test::runTask(response->readAll()), QByteArray("ok"));
    QCOMPARE(rig.renewed.size(), 1);
    QCOMPARE(rig.renewed[0].accessToken, QString("AT2"));
    QCOMPARE(rig.authorizations(), QStringList({"Bearer AT", "Bearer AT2"}));
    QCOMPARE(rig.signedOut, 0);
  }

  void aLasting401SignsTheAccountOut_data() {
    QTest::addColumn<bool>("hasRefresh");
    QTest::addColumn<int>("renewals");
    // With no refresh token there is nothing to renew, so the first 401 is final. With one, a
    // single renewal is tried and the second 401 ends it.
    QTest::newRow("no refresh token") << false << 0;
    QTest::newRow("refused again after renewal") << true << 1;
  }
  void aLasting401SignsTheAccountOut() {
    QFETCH(bool, hasRefresh);
    QFETCH(int, renewals);
    AccountRig rig;
    rig.apiAnswer = [](const CloudHttpRequest&) { return answer(401); };
    auto client =
        rig.client(CloudTokens{"AT", hasRefresh ? std::optional<QString>("RT") : std::nullopt, std::nullopt});
    QVERIFY_THROWS_EXCEPTION(CloudSignedOut, test::runTask(client->send(get())));
    QCOMPARE(rig.signedOut, 1);
    QCOMPARE(rig.tokenPosts, renewals);
  }

  void aFailedRenewalKeepsTheAccountAndItsTokens() {
    AccountRig rig;
    rig.tokens = [] { return answer(500, "down"); };
    // Expired by 1 ms, so the renewal comes before the API call; as it fails, no API request goes
    // out at all.
    auto client = rig.client(CloudTokens{"AT", "RT", start - 1});
    try {
      test::runTask(client->send(get()));
      QFAIL("the renewal failed");
    } catch (const OAuthFailed& e) {
      QCOMPARE(e.reason(), QString("refresh: HTTP 500"));
    }
    // A server error says nothing about whether the refresh token is still good, so the account
    // stays signed in and a later call can try again.
    QCOMPARE(rig.signedOut, 0);
    QVERIFY(rig.renewed.isEmpty());
    QCOMPARE(client->tokens().accessToken, QString("AT"));
    QCOMPARE(rig.authorizations(), QStringList());
  }

  void aRefusedRenewalSignsOutOnce() {
    AccountRig rig;
    // Unlike a 500, invalid_grant means the refresh token itself is refused, so trying again would
    // be of no use.
    rig.tokens = [] { return answer(400, R"({"error":"invalid_grant"})"); };
    auto client = rig.client(CloudTokens{"AT", "RT", start - 1});
    QVERIFY_THROWS_EXCEPTION(CloudSignedOut, test::runTask(client->send(get())));
    QCOMPARE(rig.signedOut, 1);
  }

  void theTokenTypeLeadsTheHeader() {
    AccountRig rig;
    auto yandex = rig.client(CloudTokens{"Y", std::nullopt, std::nullopt}, "OAuth");
    test::runTask(yandex->send(get()));
    QCOMPARE(rig.authorizations(), QStringList({"OAuth Y"}));
  }

  void theTokenGoesOnlyToTheDrivesApiHosts() {
    AccountRig rig;
    auto client = rig.client(CloudTokens{"AT", std::nullopt, std::nullopt});
    for (const char* url :
         {"https://evil.example/v1", "http://api.example/v1", "https://api.example:8443/v1"})
      QVERIFY_THROWS_EXCEPTION(CloudUrlRefused, test::runTask(client->send(get(QUrl(url)))));
    // The refusal must come before anything is sent, not after an answer.
    QVERIFY(rig.inner.sent.isEmpty());
  }

  void redirectsKeepTheTokenOnTheApiHostOnly() {
    AccountRig rig;
    rig.apiAnswer = [](const CloudHttpRequest& r) {
      // A relative Location, to be resolved against the request's URL; it stays on the API host,
      // while the next hop leaves it.
      if (r.url.path() == "/v1/items") return answer(302, {}, {{"Location", "/v1/moved"}});
      if (r.url.path() == "/v1/moved")
        return answer(307, {}, {{"Location", "https://cdn.example/blob?sig=1"}});
      return answer(200, "bytes");
    };
    auto client = rig.client(CloudTokens{"AT", std::nullopt, std::nullopt});
    auto response = test::runTask(client->send(get()));
    QCOMPARE(response->status(), 200);
    QCOMPARE(rig.inner.sent.size(), 3);
    QCOMPARE(rig.inner.sent[1].header("Authorization"), QByteArray("Bearer AT"));
    // The client takes redirects itself while the token is attached, since an inner client that
    // followed them could carry the header to another host. Once the token is dropped, the inner
    // client may follow freely.
    QCOMPARE(rig.inner.sent[1].followRedirects, false);
    QCOMPARE(rig.inner.sent[2].url, QUrl("https://cdn.example/blob?sig=1"));
    QCOMPARE(rig.inner.sent[2].header("Authorization"), QByteArray());
    QCOMPARE(rig.inner.sent[2].followRedirects, true);

    CloudHttpRequest manual = get();
    // A caller that turns redirects off gets the 302 itself.
    manual.followRedirects = false;
    QCOMPARE(test::runTask(client->send(manual))->status(), 302);
  }
};

QTEST_GUILESS_MAIN(HttpClientsTest)
#include "http_clients_test.moc"

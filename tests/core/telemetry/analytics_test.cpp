/*
 * Checks how usage events are bucketed, keyed and sent, and that a malformed key, a failing server
 * or an unusable endpoint does not disturb the caller. Tests that need a server start their own
 * loopback one, build an Analytics from configFor and track events. Sending happens later, from
 * the event loop, so results are waited for rather than read right after track. Expected warnings
 * are registered before the call that prints them.
 */
#include <QtTest>

#include "core/telemetry/analytics.h"
#include "support/fake_http_server.h"
#include "support/loopback_telemetry.h"

using namespace std::chrono_literals;
using qlm::Analytics;
using qlm::TelemetryConfig;

namespace {

// The short delays let a flush and one retry finish well within the five seconds that QTRY_COMPARE
// waits by default.
TelemetryConfig configFor(const qlm::test::FakeHttpServer& server, const QString& key) {
  TelemetryConfig config = qlm::test::loopbackTelemetry(server, key);
  config.flushDelay = 50ms;
  config.retryDelay = 100ms;
  return config;
}

// Joins the events of all requests in arrival order, so a test need not know how they were
// batched. A body that is not a JSON array adds nothing, and a batch sent twice is counted twice.
QJsonArray sentEvents(const qlm::test::FakeHttpServer& server) {
  QJsonArray all;
  for (const auto& request : server.requests())
    for (const auto& e : QJsonDocument::fromJson(request.body).array()) all.append(e);
  return all;
}

}  // namespace

class AnalyticsTest : public QObject {
  Q_OBJECT
 private slots:
  void countsAreSentAsBuckets_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("bucket");
    // Both edges of each closed range are listed, so a bound off by one fails: 9 gives "1-9" and
    // 10 gives "10-99". A negative count falls into "0".
    const QList<QPair<qint64, QString>> cases{{-3, "0"},           {0, "0"},          {1, "1-9"},
                                              {9, "1-9"},          {10, "10-99"},     {99, "10-99"},
                                              {100, "100-999"},    {999, "100-999"},  {1000, "1000-9999"},
                                              {9999, "1000-9999"}, {10000, "10000+"}, {250000, "10000+"}};
    for (const auto& [count, bucket] : cases)
      QTest::newRow(qPrintable(QString::number(count))) << count << bucket;
  }
  void countsAreSentAsBuckets() {
    QFETCH(qint64, count);
    QFETCH(QString, bucket);
    QCOMPARE(qlm::countBucket(count), bucket);
  }

  void keyMustNameARegionAndDigits_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("valid");
    QTest::newRow("US") << "A-US-1234567890" << true;
    // One digit is enough; the length of the number is not checked.
    QTest::newRow("EU") << "A-EU-7" << true;
    QTest::newRow("other region") << "A-DE-1234567890" << false;
    QTest::newRow("no digits") << "A-US-" << false;
    QTest::newRow("letters") << "A-US-12a4" << false;
    QTest::newRow("empty") << "" << false;
  }
  void keyMustNameARegionAndDigits() {
    QFETCH(QString, key);
    QFETCH(bool, valid);
    QCOMPARE(TelemetryConfig::isValidAptabaseKey(key), valid);
  }

  void theDefaultBuildHasAnalyticsOff() {
    const Analytics analytics;
    // Compared with the build's own configuration instead of a fixed false, so the test also
    // passes in a build where analytics is on.
    QCOMPARE(analytics.isOn(), TelemetryConfig::fromBuild().aptabaseOn());
  }

  void eventsReachTheEndpointWithKeyAndBucketedProperties() {
    qlm::test::FakeHttpServer server;
    Analytics analytics(configFor(server, "A-US-0123456789"));
    analytics.track("import_finished", {{"source", "drop"}, {"added", qlm::countBucket(25)}});
    analytics.track("app_started", {{"language", "en"}, {"tracks", qlm::countBucket(10)}});
    analytics.track("playlist_created");
    // Waits for events, not requests, since three events may arrive in one request or several.
    QTRY_COMPARE(sentEvents(server).size(), 3);

    const auto& request = server.requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/api/v0/events"));
    QCOMPARE(request.headers.value("app-key"), QByteArray("A-US-0123456789"));
    const QJsonArray events = sentEvents(server);
    QCOMPARE(events[0]["eventName"].toString(), QString("import_finished"));
    // 25 was tracked as its bucket, so the exact number never appears in the request.
    QCOMPARE(events[0]["props"].toObject(), (QJsonObject{{"source", "drop"}, {"added", "10-99"}}));
    QCOMPARE(events[1]["props"].toObject(), (QJsonObject{{"language", "en"}, {"tracks", "10-99"}}));
    QCOMPARE(events[2]["props"].toObject(), QJsonObject{});
    // The first and last events come from one Analytics and so share a session.
    QCOMPARE(events[0]["sessionId"], events[2]["sessionId"]);
    QVERIFY(QDateTime::fromString(events[0]["timestamp"].toString(), Qt::ISODateWithMs).isValid());
  }

  void aMalformedKeyKeepsEveryEventInside() {
    qlm::test::FakeHttpServer server;
    Analytics analytics(configFor(server, "A-DE-0123456789"));
    QVERIFY(!analytics.isOn());
    analytics.track("app_started", {{"tracks", "0"}});
    // Absence cannot be polled for, as QTRY would pass at once; 300 ms is six times the flush
    // delay.
    QTest::qWait(300);  // a request would have reached the loopback server by now
    QVERIFY(server.requests().isEmpty());
  }

  // No analytics is shared: what one that is off tracks goes nowhere, even beside one that is on.
  void anAnalyticsSendsOnlyItsOwnEvents() {
    qlm::test::FakeHttpServer server;
    Analytics off(TelemetryConfig{});
    // Tracked first, so that a shared queue would raise the event count below to two.
    off.track("app_started");
    Analytics on(configFor(server, "A-EU-42"));
    on.track("playlist_created");
    QTRY_COMPARE(server.requests().size(), 1);
    QCOMPARE(sentEvents(server).size(), 1);
  }

  void aFailedSendIsPrintedAndRetriedNeverThrown() {
    qlm::test::FakeHttpServer server;
    // Only one failure is queued, for the first request.
    server.queueResponse(503);
    Analytics analytics(configFor(server, "A-US-1"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^analytics: sending 1 events failed:"));
    analytics.track("backup_created", {{"tracks", "1-9"}});
    QTRY_COMPARE(server.requests().size(), 2);
    // Equal bodies mean the retry resends the event unchanged, with its original timestamp and
    // session.
    QCOMPARE(server.requests()[0].body, server.requests()[1].body);
  }

  void aClientThatCannotStartFailsNoCaller() {
    TelemetryConfig config;
    // The key is well formed, which leaves the endpoint's scheme as the reason for the failure.
    config.appKey = "A-US-1";
    config.endpoint = QUrl("ftp://example.invalid");
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^analytics: Aptabase could not start: invalid endpoint"));
    Analytics analytics(config);
    // QtTest fails the test if an expected message never comes, so this also proves that track
    // reports the dropped event by name.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^analytics: cloud_signed_in: the client is not started"));
    analytics.track("cloud_signed_in", {{"drive", "box"}});
  }
};

// Needs no display, but still gives the event loop that timers and network replies run on.
QTEST_GUILESS_MAIN(AnalyticsTest)
#include "analytics_test.moc"

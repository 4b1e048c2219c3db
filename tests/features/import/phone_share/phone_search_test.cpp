/*
 * Checks the search for a phone on the local network and the retry rule for uploads, with no real
 * network and no real waiting. The tests hand findPhone and uploadWithRetry lambdas that count
 * their calls, and a fake clock for their pauses. runOnFakeTime drives the resulting task in
 * turns: it handles pending events, then moves the clock on. The call counts and the fake time
 * that has passed then show how many tries were made and how long the pauses were.
 */
#include <QtTest>

#include "features/import/phone_share/phone_search.h"
#include "features/import/phone_share/phone_share_client.h"
#include "support/fake_clock.h"

using namespace qlm;

namespace {

// Runs a task whose pauses are on a fake clock: time moves on whenever the task waits.
template <class T>
T runOnFakeTime(qlm::Task<T>&& task, test::FakeClock& clock, qint64 step = 100) {
  // Optional, so T needs no default constructor; it stays empty when the task throws.
  std::optional<T> result;
  std::exception_ptr failure;
  bool done = false;
  // The closure has to outlive its coroutine, which reaches the locals through it. An exception is
  // kept here and thrown again after the loop, so a caller can expect it as from a plain call.
  auto driver = [&]() -> qlm::Task<void> {
    try {
      result = co_await std::move(task);
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
  };
  auto running = driver();
  for (int i = 0; i < 100'000 && !done; ++i) {
    QCoreApplication::processEvents();
    // Asked again because the events just handled may have ended the task; an extra step would
    // blur the elapsed times the tests measure.
    if (!done) clock.advance(step);
  }
  if (failure) std::rethrow_exception(failure);
  return *result;
}

struct Pinger {
  QStringList pinged;
  QString answering;  // the address that answers, if any
  qlm::Task<bool> ping(QString address) {
    // Noted before the answer is worked out, so unanswered pings are counted too.
    pinged << address;
    co_return address == answering;
  }
};

}  // namespace

class PhoneSearchTest : public QObject {
  Q_OBJECT
 private slots:
  void findsHotspotHostsOfEachNetwork_data() {
    QTest::addColumn<QStringList>("local");
    QTest::addColumn<QStringList>("hosts");
    QTest::addRow("three networks") << QStringList{"192.168.43.20", "10.0.0.1", "172.20.1.5"}
                                    << QStringList{"192.168.43.1", "172.20.1.1"};
    QTest::addRow("repeat and odd") << QStringList{"10.1.2.3", "10.1.2.4", "fe80::1", "1.2.3"}
                                    << QStringList{"10.1.2.1"};
  }
  void findsHotspotHostsOfEachNetwork() {
    QFETCH(QStringList, local);
    QFETCH(QStringList, hosts);
    QCOMPARE(hotspotHosts(local), hosts);
  }

  void pingsCandidatesPassAfterPass() {
    test::FakeClock clock;
    Pinger pinger;
    QString found;
    PhoneSearch search{[&](QString a) { return pinger.ping(a); }, [&] { return false; },
                       [&](const QString& a) { found = a; }, &clock};
    // Nobody answers: seven passes over both hotspot hosts, a second after each.
    const qint64 start = clock.monotonicMs();
    const std::optional<QString> none =
        runOnFakeTime(findPhone("", {"192.168.43.20", "172.20.1.5"}, search), clock);
    QVERIFY(!none);
    // 7 passes x 2 hosts = 14 pings.
    QCOMPARE(pinger.pinged.size(), 14);
    QCOMPARE(pinger.pinged.mid(0, 2), QStringList({"192.168.43.1", "172.20.1.1"}));
    // Reaching 7000 ms takes a pause after the last pass too; six pauses would end near 6000.
    QVERIFY(clock.monotonicMs() - start >= 7000);

    // A typed address is the only candidate.
    pinger.pinged.clear();
    pinger.answering = "10.0.0.9";
    const std::optional<QString> phone =
        runOnFakeTime(findPhone("10.0.0.9", {"192.168.43.20"}, search), clock);
    QCOMPARE(phone, std::optional<QString>("10.0.0.9"));
    QCOMPARE(found, QStringLiteral("10.0.0.9"));
    QCOMPARE(pinger.pinged, QStringList({"10.0.0.9"}));
  }

  // Two local addresses make two candidates. One recorded ping shows that staleness is checked
  // between candidates, not just between passes.
  void aStaleRunStopsSearching() {
    test::FakeClock clock;
    Pinger pinger;
    bool stale = false;
    PhoneSearch search{[&](QString a) {
                         stale = true;  // cancelled while the first ping ran
                         return pinger.ping(a);
                       },
                       [&] { return stale; }, [&](const QString&) { QFAIL("a stale run found a phone"); },
                       &clock};
    QVERIFY(!runOnFakeTime(findPhone("", {"192.168.1.5", "10.0.0.5"}, search), clock));
    QCOMPARE(pinger.pinged.size(), 1);
  }

  void retriesOnlyTheFirstUploadAtTheConnectionLevel() {
    test::FakeClock clock;
    int attempts = 0;
    int refusals = 2;
    auto attempt = [&]() -> qlm::Task<void> {
      ++attempts;
      // Starting from 2, the calls see 2, 1 and 0: two throws, then a success, hence three
      // attempts.
      if (refusals-- > 0)
        throw ShareTransportError(ShareTransportError::Kind::connection, "Connection refused");
      co_return;
    };
    const qint64 start = clock.monotonicMs();
    // The wrapper returns a bool because runOnFakeTime stores a value, which a void task lacks.
    // Its closure is a temporary, but it lives to the end of the full expression and so through
    // the whole run.
    runOnFakeTime(
        [&]() -> qlm::Task<bool> {
          co_await uploadWithRetry(attempt, true, clock);
          co_return true;
        }(),
        clock);
    QCOMPARE(attempts, 3);
    QCOMPARE(clock.monotonicMs() - start >= 2000, true);

    // A later upload, a refusal by status and a time-out are not tried again.
    struct Case {
      ShareTransportError::Kind kind;
      bool first;
    };
    for (const Case c :
         {Case{ShareTransportError::Kind::connection, false}, Case{ShareTransportError::Kind::status, true},
          Case{ShareTransportError::Kind::timedOut, true}}) {
      attempts = 0;
      auto failing = [&]() -> qlm::Task<void> {
        ++attempts;
        throw ShareTransportError(c.kind, "Connection refused");
        // Never reached, but the keyword makes the lambda a coroutine, so the exception travels
        // through the task instead of leaving the call itself.
        co_return;
      };
      QVERIFY_THROWS_EXCEPTION(ShareTransportError, runOnFakeTime(
                                                        [&]() -> qlm::Task<bool> {
                                                          co_await uploadWithRetry(failing, c.first, clock);
                                                          co_return true;
                                                        }(),
                                                        clock));
      QCOMPARE(attempts, 1);
    }

    // The first upload gives up after ten tries.
    attempts = 0;
    auto never = [&]() -> qlm::Task<void> {
      ++attempts;
      // Not a ShareTransportError, yet still retried for a first upload; the last failure reaches
      // the caller with its own type.
      throw std::runtime_error("Connection reset by peer");
      co_return;
    };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, runOnFakeTime(
                                                     [&]() -> qlm::Task<bool> {
                                                       co_await uploadWithRetry(never, true, clock);
                                                       co_return true;
                                                     }(),
                                                     clock));
    QCOMPARE(attempts, 10);
  }
};

QTEST_GUILESS_MAIN(PhoneSearchTest)
#include "phone_search_test.moc"

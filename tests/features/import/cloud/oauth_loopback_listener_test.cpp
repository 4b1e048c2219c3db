/*
 * Tests the small HTTP listener that takes the browser's callback, using raw sockets so that
 * requests can be cut short, trickled or oversized. The handler given to a listener sees a request
 * only once its head is complete and within the limits; the answer is then sent and the connection
 * closed. An answer may carry a next step, which may even close the listener that is sending it.
 * Tests await close() before the listener goes out of scope.
 */
#include <QtTest>
#include <optional>

#include "features/import/cloud/oauth/loopback_listener.h"
#include "support/raw_http_client.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

// The empty last member means that no next step follows the answer.
LoopbackAnswer hello() { return LoopbackAnswer{200, {{"Content-Type", "text/plain"}}, "hello", {}}; }

QByteArray get(const QByteArray& target) { return "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n\r\n"; }

}  // namespace

class OAuthLoopbackListenerTest : public QObject {
  Q_OBJECT

 private slots:
  void bindsLoopbackAddressesOnly_data() {
    QTest::addColumn<QHostAddress>("address");
    QTest::newRow("any IPv4") << QHostAddress(QHostAddress::AnyIPv4);
    QTest::newRow("any") << QHostAddress(QHostAddress::Any);
    QTest::newRow("a LAN address") << QHostAddress("192.168.1.20");
  }
  void bindsLoopbackAddressesOnly() {
    QFETCH(QHostAddress, address);
    auto notFound = [](const HttpRequest&) { return LoopbackAnswer{}; };
    // A non-loopback address is refused by the constructor already, before anything could listen
    // on it.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, LoopbackListener(address, 0, notFound));
    // Port 0 lets the system choose a free one. port() then tells which, and the second listener
    // tries exactly that one.
    LoopbackListener listener(QHostAddress::LocalHost, 0, notFound);
    QVERIFY(listener.listen());
    LoopbackListener sameTaken(QHostAddress::LocalHost, listener.port(), notFound);
    QVERIFY(!sameTaken.listen());
    test::runTask(listener.close());
  }

  void answersOneRequestPerConnectionAndClosesIt() {
    QByteArray seenPath;
    QString seenCode;
    LoopbackListener listener(QHostAddress::LocalHost, 0, [&](const HttpRequest& request) {
      seenPath = request.path();
      seenCode = request.queryValue("code").value_or("none");
      return hello();
    });
    QVERIFY(listener.listen());
    test::RawHttpClient browser(listener.port());
    // A browser that would keep the connection for more requests is told it closes.
    browser.send(get("/callback?code=4%2F0Ab+c") + get("/second"));
    QVERIFY(browser.waitForClose());
    const QByteArray received = browser.received();
    QVERIFY2(received.startsWith("HTTP/1.1 200 OK\r\n"), received.constData());
    QVERIFY(received.contains("\r\nContent-Type: text/plain\r\n"));
    QVERIFY(received.contains("\r\nConnection: close\r\n"));
    QVERIFY(received.endsWith("\r\n\r\nhello"));
    // Two requests were sent at once, but the handler's last path is still the first one: the
    // second never reached it.
    QCOMPARE(seenPath, QByteArray("/callback"));
    // The query is read as a form: from "4%2F0Ab+c", %2F becomes a slash and "+" a space.
    QCOMPARE(seenCode, QString("4/0Ab c"));
    test::runTask(listener.close());
  }

  void aNextStepThatClosesTheListenerLetsItsPageArrive() {
    // The optional lets the handler refer to the listener before it is constructed.
    std::optional<LoopbackListener> listener;
    std::optional<Task<void>> closing;
    listener.emplace(QHostAddress::LocalHost, 0, [&](const HttpRequest&) {
      LoopbackAnswer answer = hello();
      // Closes the listener from within its own answer. The task is kept outside the handler, so
      // it lives on until the test awaits it below.
      answer.then = [&] { closing.emplace(listener->close()); };
      return answer;
    });
    QVERIFY(listener->listen());
    test::RawHttpClient browser(listener->port());
    browser.send(get("/callback"));
    QVERIFY(browser.waitForClose());
    QVERIFY(browser.received().endsWith("\r\n\r\nhello"));
    QVERIFY(closing.has_value());
    test::runTask(std::move(*closing));
    QVERIFY(!listener->isListening());
    listener.reset();
  }

  void closingDropsConnectionsNotAnsweredYet() {
    int answered = 0;
    LoopbackListener listener(QHostAddress::LocalHost, 0, [&](const HttpRequest&) {
      ++answered;
      return hello();
    });
    QVERIFY(listener.listen());
    test::RawHttpClient halfway(listener.port());
    // There is no blank line, so the head is unfinished and the handler must not be called for it.
    halfway.send("GET /callback HTTP/1.1\r\n");
    // Waits until the listener has accepted the connection; otherwise close() might run with
    // nothing to drop.
    QTRY_COMPARE(listener.openConnections(), 1);
    test::runTask(listener.close());
    QVERIFY(halfway.waitForClose(3000));
    QCOMPARE(halfway.received(), QByteArray());
    QCOMPARE(answered, 0);
    QVERIFY(!listener.isListening());
  }

  void silentSlowAndOversizedPeersAreCut_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("trickled");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("silent") << QByteArray() << false << QByteArray();
    QTest::newRow("head not finished")
        << QByteArray("GET /callback HTTP/1.1\r\n") << false << QByteArray("HTTP/1.1 408 ");
    // These 219 bytes at one per 50 ms would take about 11 s. If each byte renewed the time limit,
    // the peer could hold the connection that long; the limit has to count for the head as a
    // whole.
    QTest::newRow("head trickled") << QByteArray("GET /callback?code=") + QByteArray(200, 'c') << true
                                   << QByteArray("HTTP/1.1 408 ");
    QTest::newRow("head over 8 KiB") << get("/" + QByteArray(LoopbackListener::maxHeadBytes + 10, 'a'))
                                     << false << QByteArray("HTTP/1.1 431 ");
  }
  void silentSlowAndOversizedPeersAreCut() {
    QFETCH(QByteArray, sent);
    QFETCH(bool, trickled);
    QFETCH(QByteArray, answer);
    int answered = 0;
    // The last argument shortens the time a peer gets, so that the slow rows end well within the 3
    // s wait below.
    LoopbackListener listener(
        QHostAddress::LocalHost, 0,
        [&](const HttpRequest&) {
          ++answered;
          return hello();
        },
        300);
    QVERIFY(listener.listen());
    test::RawHttpClient peer(listener.port());
    if (trickled) {
      // A byte every 50 ms until the listener cuts it keeps the peer from being silent, not from
      // being slow.
      for (qsizetype i = 0; i < sent.size() && !peer.isClosed(); ++i) {
        peer.send(sent.mid(i, 1));
        (void)QTest::qWaitFor([&] { return peer.isClosed(); }, 50);
      }
    } else {
      peer.send(sent);
    }
    QVERIFY(peer.waitForClose(3000));
    QVERIFY(peer.received().startsWith(answer));
    QCOMPARE(answered, 0);
    test::runTask(listener.close());
  }

  void aHeadWithinTheLimitIsAnswered() {
    LoopbackListener listener(QHostAddress::LocalHost, 0, [](const HttpRequest&) { return hello(); });
    QVERIFY(listener.listen());
    test::RawHttpClient browser(listener.port());
    // The rest of the request adds 50 bytes, so the head ends 150 bytes below the limit: large,
    // but still to be answered.
    browser.send(get("/callback?state=" + QByteArray(LoopbackListener::maxHeadBytes - 200, 's')));
    QVERIFY(browser.waitForClose());
    QVERIFY(browser.received().startsWith("HTTP/1.1 200 OK\r\n"));
    test::runTask(listener.close());
  }
};

QTEST_GUILESS_MAIN(OAuthLoopbackListenerTest)
#include "oauth_loopback_listener_test.moc"

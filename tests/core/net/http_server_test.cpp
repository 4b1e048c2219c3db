/*
 * Drives HttpServer over real loopback sockets and checks both the bytes that come back and what
 * the handler saw. A typical test builds a server around a handler, calls listen(), and only then
 * asks for the port, which the system picks. Requests come from curl where an ordinary client will
 * do, and from RawHttpClient where exact bytes, their timing or a malformed request matter. Many
 * tests use the echo handler, which reads the body to its end and notes its progress in a Seen.
 * Handlers are coroutines that advance with the event loop, so results that may lag behind the
 * client are awaited with QTRY macros.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QtTest>

#include <QRandomGenerator>
#include <QTcpServer>

#include "core/net/file_write_behind.h"
#include "core/net/http_server.h"
#include "core/net/http_stream_error.h"
#include "core/net/multipart_reader.h"
#include "support/curl_runner.h"
#include "support/raw_http_client.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

// Port 0 asks the system for a free port, so tests never collide with each other or with a service
// on the machine. The real number comes from server.port() after listen(). Tests that need other
// limits or timeouts change a copy of these settings before they build the server.
HttpServerSettings loopback() {
  HttpServerSettings s;
  s.address = QHostAddress(QHostAddress::LocalHost);
  s.port = 0;
  return s;
}

// What handlers of these tests saw, for the checks after the fact.
struct Seen {
  // Raised on entry to the handler, before any of the body is read. A value of 0 therefore proves
  // that the server refused the request from its head alone.
  int started = 0;
  // Holds complete bodies only, in the order their reading ended; a request whose reading failed
  // adds nothing here.
  QList<QByteArray> bodies;
  // One entry for each request whose body could not be read to its end.
  QList<HttpStreamError::Kind> failures;
  // Counts successful answers and failed reads alike, so started above finished means that a
  // handler is still suspended somewhere between the two.
  int finished = 0;
};

// Answers with the method, the path and the body it read, or records how reading failed.
HttpServer::Handler echo(Seen& seen) {
  // The lambda is a coroutine, so its captured reference lives in the closure and not in the
  // coroutine frame. The Handler must outlive each task it returned, and the Seen must outlive
  // both; that is why tests declare the Seen before the server.
  return [&seen](HttpRequest& request, HttpResponse& response) -> qlm::Task<void> {
    ++seen.started;
    QByteArray body;
    try {
      while (true) {
        QByteArray piece = co_await request.read();
        // An empty piece is the end of the body, not a pause: read() suspends while it waits for
        // more. A request without a body gets here on the first pass and is answered with size 0.
        if (piece.isEmpty()) break;
        body += piece;
      }
    } catch (const HttpStreamError& e) {
      seen.failures << e.kind();
      ++seen.finished;
      // Rethrown so that the server learns of the failure and decides on the answer itself.
      // Swallowing it would end the handler without a response, and the tests that expect a 400 or
      // 413 depend on the server's own reply.
      throw;
    }
    // Recorded before the answer is sent, so a test that has received the answer can look at the
    // body at once, without waiting.
    seen.bodies << body;
    response.headers().set("Content-Type", "text/plain");
    QByteArray answer = request.method() + ' ' + request.path() + ' ' + QByteArray::number(body.size());
    co_await response.send(200, std::move(answer));
    ++seen.finished;
  };
}

// The fixed seed gives the same sequence on each run, so a failure can be repeated. The buffer is
// filled in 32-bit words: 300'000 bytes take 75'000 of them.
QByteArray randomBytes(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator generator(42);
  generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
  return bytes;
}

// Returns the full path for use on curl's command line. The QFile closes when the function
// returns, which flushes the content before another process reads it. The file lasts only as long
// as the QTemporaryDir.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  QFile file(dir.filePath(name));
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
  return file.fileName();
}

// Needs a server that is already listening, because the port is unknown before that.
QString url(const HttpServer& server, const QString& path) {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(path);
}

}  // namespace

// QtTest runs each private slot as a test of its own, and a slot whose name ends in _data supplies
// the rows for the slot it is named after. Each test builds its own server, so the order of the
// slots does not matter to the servers.
class HttpServerTest : public QObject {
  Q_OBJECT
 private slots:
  void answersPipelinedRequestsOnOneConnection() {
    Seen seen;
    HttpServer server(loopback(), echo(seen));
    server.listen();
    test::RawHttpClient client(server.port());
    // Both requests go out in one write, so the second is already waiting while the first is
    // handled. The 3 bytes of "xyz" must be taken as the body of /b, and the answers must come in
    // request order. Their lengths follow from the echoed text: "GET /a 0" has 8 characters and
    // "POST /b 3" has 9.
    client.send("GET /a HTTP/1.1\r\nHost: x\r\n\r\nPOST /b HTTP/1.1\r\nContent-Length: 3\r\n\r\nxyz");
    QCOMPARE(client.takeResponse(),
             QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 8\r\n\r\nGET /a 0"));
    QCOMPARE(client.takeResponse(),
             QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n\r\nPOST /b 3"));
    // HTTP/1.1 keeps a connection open unless one side asks for its end, which the next request
    // does with "Connection: close".
    QVERIFY(!client.isClosed());
    client.send("GET /c HTTP/1.1\r\nConnection: close\r\n\r\n");
    QVERIFY(client.takeResponse().contains("Connection: close\r\n\r\nGET /c 0"));
    QVERIFY(client.waitForClose());
  }

  void decodesChunkedBodiesFromCurlAndByHand() {
    Seen seen;
    HttpServer server(loopback(), echo(seen));
    server.listen();
    QTemporaryDir dir;
    const QByteArray content = randomBytes(300'000);
    const QString file = writeFile(dir, "body.bin", content);
    // The header makes curl send the file in chunks without a Content-Length, so the server learns
    // the size only when the last chunk arrives.
    const test::CurlResult curl = test::runCurl(
        {"-sS", "-H", "Transfer-Encoding: chunked", "--data-binary", "@" + file, url(server, "/up")});
    QCOMPARE(curl.exitCode, 0);
    QCOMPARE(curl.out, QByteArray("POST /up 300000"));
    QCOMPARE(seen.bodies.value(0), content);

    test::RawHttpClient client(server.port());
    // Covers what curl does not send by itself: a chunk extension (";x=y") and a trailer field
    // ("T: 1") after the zero chunk. Neither may leak into the body, so the chunks of 3 and 2
    // bytes must add up to exactly "abcde".
    client.send(
        "POST /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\n2\r\nde\r\n0\r\nT: 1\r\n\r\n");
    QVERIFY(client.takeResponse().endsWith("POST /c 5"));
    QCOMPARE(seen.bodies.value(1), QByteArray("abcde"));
  }

  void answersExpectContinueOnlyWhenTheBodyIsWanted() {
    Seen seen;
    const HttpServer::Handler echoing = echo(seen);
    HttpServer server(loopback(), [&](HttpRequest& request, HttpResponse& response) -> qlm::Task<void> {
      // Answers without touching the request body, the case in which the client must not be told
      // to go on and send it.
      if (request.path() == "/no") {
        co_await response.send(403);
        co_return;
      }
      qlm::Task<void> handling = echoing(request, response);
      co_await std::move(handling);
    });
    server.listen();

    test::RawHttpClient wanted(server.port());
    wanted.send("POST /yes HTTP/1.1\r\nContent-Length: 4\r\nExpect: 100-continue\r\n\r\n");
    // The interim answer arrives although no body byte has been sent yet. It is the echo handler's
    // first read() that calls for it, and the client holds back "abcd" until it has seen it.
    QCOMPARE(wanted.takeResponse(), QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));
    wanted.send("abcd");
    QVERIFY(wanted.takeResponse().endsWith("POST /yes 4"));

    // Refused before the body was read: no "100 Continue", and the connection ends with the
    // answer, since the unread body cannot be told from a next request.
    test::RawHttpClient refused(server.port());
    refused.send("POST /no HTTP/1.1\r\nContent-Length: 4\r\nExpect: 100-continue\r\n\r\n");
    QCOMPARE(refused.takeResponse(),
             QByteArray("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
    QVERIFY(refused.waitForClose());
  }

  // Each row breaks one rule of the head. The first four concern where the body ends: two framings
  // at once, a coding the server cannot undo, two lengths that disagree, and a length that is not
  // plain digits. Guessing would leave the start of the next request in doubt. The last row asks
  // for a protocol version the server does not speak.
  void refusesBadFramingAndHeads_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("statusLine");
    QTest::addRow("both framings")
        << QByteArray("POST / HTTP/1.1\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n")
        << QByteArray("HTTP/1.1 400 Bad Request\r\n");
    QTest::addRow("other coding") << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n")
                                  << QByteArray("HTTP/1.1 501 Not Implemented\r\n");
    QTest::addRow("two lengths") << QByteArray(
                                        "POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n")
                                 << QByteArray("HTTP/1.1 400 Bad Request\r\n");
    QTest::addRow("signed length") << QByteArray("POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n")
                                   << QByteArray("HTTP/1.1 400 Bad Request\r\n");
    QTest::addRow("version") << QByteArray("GET / HTTP/3\r\n\r\n")
                             << QByteArray("HTTP/1.1 505 HTTP Version Not Supported\r\n");
  }
  void refusesBadFramingAndHeads() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, statusLine);
    Seen seen;
    HttpServer server(loopback(), echo(seen));
    server.listen();
    test::RawHttpClient client(server.port());
    client.send(request);
    // Waiting for the close first means that received() holds all the server had to say, and
    // proves at the same time that it gave up the connection.
    QVERIFY(client.waitForClose());
    QVERIFY2(client.received().startsWith(statusLine), qPrintable(statusLine));
    QCOMPARE(seen.finished, 0);
  }

  // The rows probe the number parser from several sides. "3 x" is followed by an otherwise valid
  // body, so only the junk can cause the refusal. The 17 digits of "past 64 bits" stand for 2^64,
  // one more than 64 bits hold, while sixteen f's fit an unsigned 64-bit number but not a signed
  // one. The 4000 digits of the last row never end in a line break, so they must be refused
  // without waiting for one.
  void refusesABrokenChunkSizeWith400_data() {
    QTest::addColumn<QByteArray>("chunks");
    QTest::addRow("not hex") << QByteArray("zz\r\n");
    QTest::addRow("junk after the digits") << QByteArray("3 x\r\nabc\r\n0\r\n\r\n");
    QTest::addRow("signed") << QByteArray("-1\r\n");
    QTest::addRow("no digits") << QByteArray("\r\n");
    QTest::addRow("past 64 bits") << QByteArray("10000000000000000\r\n");
    QTest::addRow("sixteen hex digits") << QByteArray("ffffffffffffffff\r\nabc\r\n");
    QTest::addRow("endless size line") << QByteArray(4000, '1');
  }
  void refusesABrokenChunkSizeWith400() {
    QFETCH(QByteArray, chunks);
    Seen seen;
    HttpServer server(loopback(), echo(seen));
    server.listen();
    test::RawHttpClient client(server.port());
    client.send("POST /c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks);
    QVERIFY(client.waitForClose());
    QVERIFY2(client.received().startsWith("HTTP/1.1 400 Bad Request\r\n"), client.received().constData());
    // Here the head is valid and the handler has started, so the error has to reach it through
    // read(), and exactly once. The 400 can still be sent because the handler had not answered
    // yet.
    QCOMPARE(seen.failures, QList<HttpStreamError::Kind>({HttpStreamError::Kind::malformed}));
  }

  // The second row ends its head correctly with an empty CRLF line and hides a single bare line
  // feed among the fields. The third never ends its head at all, so a server that looked for the
  // empty line first would sit waiting instead of refusing.
  void refusesAHeadWithBareLineFeedsAtOnce_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addRow("every line") << QByteArray("GET / HTTP/1.1\nHost: x\n\n");
    QTest::addRow("one field") << QByteArray("GET / HTTP/1.1\r\nHost: x\nAccept: */*\r\n\r\n");
    QTest::addRow("the request line, head unfinished") << QByteArray("GET / HTTP/1.1\nHost: x");
  }
  void refusesAHeadWithBareLineFeedsAtOnce() {
    QFETCH(QByteArray, head);
    HttpServerSettings settings = loopback();
    // Far beyond the wait below: an answer can only come from reading the head.
    settings.headTimeoutMs = 600'000;
    settings.idleTimeoutMs = 600'000;
    Seen seen;
    HttpServer server(settings, echo(seen));
    server.listen();
    test::RawHttpClient client(server.port());
    client.send(head);
    QVERIFY(client.waitForClose());
    QVERIFY2(client.received().startsWith("HTTP/1.1 400 Bad Request\r\n"), client.received().constData());
    QCOMPARE(seen.started, 0);
  }

  void cutsAnEndlessHeadSentByteByByteAtTheLimit() {
    HttpServerSettings settings = loopback();
    settings.maxHeadBytes = 2048;
    Seen seen;
    HttpServer server(settings, echo(seen));
    server.listen();
    test::RawHttpClient client(server.port());
    // 4005 bytes without a line break, nearly twice the limit of 2048, so the request line is
    // never complete and only the size check can end the exchange.
    const QByteArray trickle = "GET /" + QByteArray(4000, 'a');
    int sent = 0;
    while (sent < trickle.size() && !client.isClosed()) {
      client.send(trickle.mid(sent++, 1));
      // Gives the server a chance to read after each byte. The limit must hold for the sum of many
      // tiny reads, not just for one large one.
      QCoreApplication::processEvents();
    }
    QVERIFY(client.waitForClose());
    // The cut is due just after 2048 bytes; the margin of about 50 allows for bytes sent before
    // the client notices the close.
    QVERIFY(sent < 2100);
    QVERIFY(client.received().startsWith("HTTP/1.1 431 Request Header Fields Too Large\r\n"));
  }

  void cutsASlowHeadAtItsDeadlineThoughBytesKeepComing() {
    HttpServerSettings settings = loopback();
    // The idle timeout is set far higher, so only the head's own deadline can end this connection
    // in time. That deadline must not start afresh with each byte.
    settings.headTimeoutMs = 400;
    settings.idleTimeoutMs = 60'000;
    Seen seen;
    HttpServer server(settings, echo(seen));
    server.listen();
    test::RawHttpClient client(server.port());
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < 100 && !client.isClosed(); ++i) {
      client.send(i == 0 ? "G" : "a");
      QTest::qWait(20);  // a slow sender: one byte every 20 ms
    }
    QVERIFY(client.waitForClose());
    // Sending all 100 bytes would take at least 2000 ms. An end before 1500 ms shows that the
    // deadline of 400 ms cut the sender off, with room for a slow machine.
    QVERIFY2(elapsed.elapsed() < 1500, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY(client.received().startsWith("HTTP/1.1 408 Request Timeout\r\n"));
  }

  void closesIdleConnectionsBetweenAndWithinRequests() {
    HttpServerSettings settings = loopback();
    settings.idleTimeoutMs = 300;
    Seen seen;
    HttpServer server(settings, echo(seen));
    server.listen();
    // This peer never sends a byte, so no request exists and no handler is involved in the close.
    test::RawHttpClient silent(server.port());
    QVERIFY(silent.waitForClose(3000));

    test::RawHttpClient stalled(server.port());
    // Announces 100 bytes and sends 10, which leaves the handler suspended in read(). The idle
    // timeout has to wake it with an error, or its coroutine would hang on after the connection is
    // gone.
    stalled.send("POST /u HTTP/1.1\r\nContent-Length: 100\r\n\r\nonly ten b");
    QVERIFY(stalled.waitForClose(3000));
    QCOMPARE(seen.failures, QList<HttpStreamError::Kind>({HttpStreamError::Kind::timedOut}));
    // Polled, since the client may see the close before the server has finished with the
    // connection.
    QTRY_COMPARE(server.openConnections(), 0);
  }

  void reportsATruncatedBodyToTheHandler() {
    Seen seen;
    HttpServer server(loopback(), echo(seen));
    server.listen();
    {
      test::RawHttpClient client(server.port());
      client.send("POST /u HTTP/1.1\r\nContent-Length: 100\r\n\r\nonly ten b");
      // Without the pause the peer might be gone before the handler had begun to read. Leaving the
      // block then destroys the client with 90 of the 100 announced bytes unsent, which must be
      // reported as closed and not as timedOut.
      QTest::qWait(50);  // the server reads the start of the body before the client goes
    }
    QTRY_COMPARE(seen.failures, QList<HttpStreamError::Kind>({HttpStreamError::Kind::closed}));
    QTRY_COMPARE(server.openConnections(), 0);
  }

  // With a Content-Length the excess is known from the head; with chunks it shows only while the
  // body is being read. Both ways must lead to the same answer.
  void refusesABodyOverTheLimitWith413_data() {
    QTest::addColumn<QStringList>("extra");
    QTest::addRow("length") << QStringList();
    QTest::addRow("chunked") << QStringList({"-H", "Transfer-Encoding: chunked"});
  }
  void refusesABodyOverTheLimitWith413() {
    QFETCH(QStringList, extra);
    HttpServerSettings settings = loopback();
    settings.maxBodyBytes = 100'000;
    Seen seen;
    HttpServer server(settings, echo(seen));
    server.listen();
    QTemporaryDir dir;
    // The limit is inclusive: a body of exactly 100'000 bytes passes and one of 100'004 does not.
    // With the reply body thrown away, curl prints just the status code, so its output can be
    // compared directly.
    const QString exact = writeFile(dir, "exact.bin", randomBytes(100'000));
    const QString over = writeFile(dir, "over.bin", randomBytes(100'004));
    test::CurlResult ok = test::runCurl(QStringList{"-sS", "-o", "/dev/null", "-w", "%{http_code}",
                                                    "--data-binary", "@" + exact, url(server, "/up")} +
                                        extra);
    QCOMPARE(ok.out, QByteArray("200"));
    test::CurlResult refused = test::runCurl(QStringList{"-sS", "-o", "/dev/null", "-w", "%{http_code}",
                                                         "--data-binary", "@" + over, url(server, "/up")} +
                                             extra);
    QCOMPARE(refused.out, QByteArray("413"));
  }

  void turnsAHandlerFailureInto500AndKeepsServing() {
    HttpServer server(loopback(), [](HttpRequest& request, HttpResponse& response) -> qlm::Task<void> {
      // Thrown before anything was sent, so the server is still free to answer with a 500. The
      // exception text must not show up in that answer, which the exact comparison below confirms
      // with its empty body.
      if (request.path() == "/fail") throw std::runtime_error("disk on fire");
      co_await response.send(204);
    });
    server.listen();
    test::RawHttpClient client(server.port());
    // The second request is already in the pipeline when the first one fails, and its 204 on the
    // same connection shows that the failure cost only one request.
    client.send("GET /fail HTTP/1.1\r\n\r\nGET /ok HTTP/1.1\r\n\r\n");
    QCOMPARE(client.takeResponse(),
             QByteArray("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"));
    QCOMPARE(client.takeResponse(), QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n"));
  }

  void streamsAFileToCurlByteForByte() {
    QTemporaryDir dir;
    // 5'242'883 bytes, an odd number, so the file does not divide into blocks of an even size and
    // the last one is short. The same number must appear as Content-Length in the head that curl
    // saves with -D.
    const QByteArray content = randomBytes(5 * 1024 * 1024 + 3);
    const QString file = writeFile(dir, "song.mp3", content);
    HttpServer server(loopback(), [&](HttpRequest&, HttpResponse& response) -> qlm::Task<void> {
      response.headers().set("Content-Type", "audio/mpeg");
      co_await response.sendFile(file, content.size());
    });
    server.listen();
    const QString out = dir.filePath("out.mp3");
    const test::CurlResult curl =
        test::runCurl({"-sS", "-D", dir.filePath("head.txt"), "-o", out, url(server, "/t")});
    QCOMPARE(curl.exitCode, 0);
    QFile got(out);
    QVERIFY(got.open(QIODevice::ReadOnly));
    QVERIFY(got.readAll() == content);
    QFile head(dir.filePath("head.txt"));
    QVERIFY(head.open(QIODevice::ReadOnly));
    QCOMPARE(head.readAll(),
             QByteArray("HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: 5242883\r\n\r\n"));
  }

  // A large answer shared by many requests (the phone's library list) goes out as it is: whole,
  // after its head, on every connection, and unchanged for the next one.
  void sendsOneSharedLargeBodyWholeToEveryRequest() {
    QTemporaryDir dir;
    const QByteArray shared = randomBytes(300'001);
    HttpServer server(loopback(), [&](HttpRequest& request, HttpResponse& response) -> qlm::Task<void> {
      co_await request.drain();
      response.headers().set("Content-Type", "application/octet-stream");
      co_await response.send(200, shared);
    });
    server.listen();
    QStringList args{"-sS"};
    // Each -o applies to one URL, so every request gets an output file of its own.
    for (int i = 0; i < 3; ++i) args << "-o" << dir.filePath(QString("out%1").arg(i)) << url(server, "/l");
    const test::CurlResult curl = test::runCurl(args);  // one connection, kept alive
    QCOMPARE(curl.exitCode, 0);
    for (int i = 0; i < 3; ++i) {
      QFile got(dir.filePath(QString("out%1").arg(i)));
      QVERIFY(got.open(QIODevice::ReadOnly));
      QVERIFY(got.readAll() == shared);
    }
    QCOMPARE(shared, randomBytes(300'001));
  }

  // A crowd of peers must not find the descriptor table full: growing it then waits for the
  // kernel on whichever thread opens the next descriptor, the UI thread among them.
  void aListeningServerHasMadeRoomForACrowdOfDescriptors() {
    // Reads how many descriptor slots the kernel has allocated for this process, from Linux's
    // status file. The label "FDSize:" is 7 characters long and the rest of the line is the
    // number. An unreadable file gives 0, which fails the check below.
    const auto tableSize = [] {
      QFile status("/proc/self/status");
      if (!status.open(QIODevice::ReadOnly)) return 0;
      for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("FDSize:")) return line.mid(7).trimmed().toInt();
      return 0;
    };
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &limit), 0);
    // The table cannot grow past the soft limit, so below 1024 the test could not tell anything
    // about the server.
    if (limit.rlim_cur < 1024) QSKIP("the process may not open 1024 descriptors");
    HttpServer server(loopback(), [](HttpRequest&, HttpResponse& response) { return response.send(204); });
    server.listen();
    QTRY_VERIFY2(tableSize() >= 1024, qPrintable(QString::number(tableSize())));
  }

  // Peers that connect while the server is busy are held by the system, not turned away: without
  // the event loop running, every one of a crowd completes its handshake at once.
  void aCrowdConnectingAtOnceIsHeldUntilTheServerAcceptsIt() {
    constexpr int kCrowd = 300;
    HttpServer server(loopback(), [](HttpRequest&, HttpResponse& response) { return response.send(204); });
    server.listen();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server.port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<int> peers;
    for (int i = 0; i < kCrowd; ++i) {
      // Non-blocking, so that connect() returns at once and one waiting handshake does not hold up
      // the others. Its result is not looked at because a handshake in progress is reported as an
      // error too; the poll below finds out how it ended.
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      QVERIFY(fd >= 0);
      peers.push_back(fd);
      ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    // A peer the system turned away sends its handshake again only after a second.
    QElapsedTimer clock;
    clock.start();
    int connected = 0;
    // Staying below that second means a repeated handshake cannot be mistaken for one that was
    // held from the start.
    while (clock.elapsed() < 500) {
      connected = 0;
      for (const int peer : peers) {
        pollfd writable{peer, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        // A socket turns writable when its connect has failed as well as when it has succeeded, so
        // SO_ERROR must also be 0 before the peer counts.
        if (::poll(&writable, 1, 0) == 1 && ::getsockopt(peer, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
            error == 0)
          ++connected;
      }
      if (connected == kCrowd) break;
      // Sleeps without running the event loop. QTest::qWait would let the server accept peers, and
      // the test would no longer show that the system holds them.
      QThread::msleep(10);
    }
    // Closed before the comparison, because a failing QCOMPARE returns from the test and would
    // leave 300 descriptors open.
    for (const int peer : peers) ::close(peer);
    QCOMPARE(connected, kCrowd);
  }

  void streamsMultipartUploadsToDisk() {
    QTemporaryDir dir;
    const QByteArray song = randomBytes(3 * 1024 * 1024 + 1);
    const QString source = writeFile(dir, "in.flac", song);
    QList<QPair<QString, QByteArray>> parts;  // name, content as written to disk
    HttpServerSettings settings = loopback();
    // Leaves room for the song of a little over 3 MiB together with the delimiters and part heads
    // around it.
    settings.maxBodyBytes = 8 * 1024 * 1024;
    HttpServer server(settings, [&](HttpRequest& request, HttpResponse& response) -> qlm::Task<void> {
      const QByteArray boundary =
          headerParameter(request.header("content-type").value_or(""), "boundary").value();
      MultipartReader reader(request, boundary);
      int n = 0;
      while (true) {
        // Two nested loops: nextPart() yields the headers of one part after another and nothing
        // after the last, while read() yields the content of the current part and an empty piece
        // at its end. Each part is read out fully before the next is asked for.
        std::optional<HttpHeaders> part = co_await reader.nextPart();
        if (!part) break;
        const QString name = dispositionName(part->value("content-disposition").value_or("")).value_or("?");
        // Files are numbered by position, so no name sent by the client ends up in a path.
        const QString target = dir.filePath(QStringLiteral("part%1").arg(n++));
        std::unique_ptr<FileWriteBehind> sink = co_await FileWriteBehind::create(target);
        while (true) {
          QByteArray piece = co_await reader.read();
          if (piece.isEmpty()) break;
          co_await sink->write(std::move(piece));
        }
        // Must come before the file is opened again, since the comparison relies on all pieces
        // having reached it.
        co_await sink->finish();
        QFile written(target);
        written.open(QIODevice::ReadOnly);
        parts.append({name, written.readAll()});
      }
      co_await response.send(200);
    });
    server.listen();
    const test::CurlResult curl =
        test::runCurl({"-sS", "-o", "/dev/null", "-w", "%{http_code}", "-F", "title=Caf\u00e9", "-F",
                       "file=@" + source + ";type=audio/flac", url(server, "/upload")});
    QCOMPARE(curl.out, QByteArray("200"));
    QCOMPARE(parts.size(), 2);
    QCOMPARE(parts[0], qMakePair(QStringLiteral("title"), QByteArray("Caf\xc3\xa9")));
    QCOMPARE(parts[1].first, QStringLiteral("file"));
    QVERIFY(parts[1].second == song);
  }

  void stopCutsOpenConnectionsAndWaitsForTheirHandlers() {
    Seen seen;
    HttpServer server(loopback(), echo(seen));
    server.listen();
    test::RawHttpClient client(server.port());
    client.send("POST /u HTTP/1.1\r\nContent-Length: 100\r\n\r\nabc");
    // Makes sure that the handler is running, and waiting for the missing 97 bytes, before the
    // server is stopped.
    QTRY_COMPARE(seen.started, 1);
    test::runTask(server.stop());
    // Compared at once and not with QTRY: when stop() completes, the connection must be gone and
    // its handler must have run to its end through the error path of echo.
    QCOMPARE(server.openConnections(), 0);
    QCOMPARE(seen.finished, 1);
    QVERIFY(client.waitForClose());
    QVERIFY(!server.isListening());
  }

  void bindFailsWithTheSocketErrorWhenThePortIsTaken() {
    // Holds the port for the whole test; it must stay in scope while the server tries to bind.
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    HttpServerSettings settings = loopback();
    settings.port = other.serverPort();
    Seen seen;
    HttpServer server(settings, echo(seen));
    try {
      server.listen();
      // Reached only if listen() did not throw. Another exception type is not caught here and
      // fails the test as well.
      QFAIL("bound a taken port");
    } catch (const HttpBindError& e) {
      QCOMPARE(e.socketError(), QAbstractSocket::AddressInUseError);
    }
  }
};

QTEST_GUILESS_MAIN(HttpServerTest)
#include "http_server_test.moc"

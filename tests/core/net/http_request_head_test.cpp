/*
 * Checks the parser for HTTP request heads and the lookup of parameters in a header value. The
 * parser takes bytes off the front of the caller's buffer and answers needMore, done or failed;
 * after done, take hands over the head, and after failed, failureStatus gives the matching HTTP
 * status. Its first argument limits the length of the head, the second the number of fields. The
 * same head is fed in several piece sizes, since the result must not depend on how the bytes
 * arrive.
 */
#include <QtTest>

#include "core/net/http_request_head.h"

using namespace qlm;

namespace {

struct Fed {
  HttpHeadParser::Status status;
  QByteArray rest;
};

// Feeds `bytes` in pieces of `piece` bytes, as a socket might deliver them.
Fed feedInPieces(HttpHeadParser& parser, const QByteArray& bytes, int piece) {
  // One buffer serves all pieces, so bytes the parser has not used yet stay in front of the new
  // ones. The parser belongs to the caller, who asks it for the head or the failure afterwards.
  QByteArray input;
  HttpHeadParser::Status status = HttpHeadParser::Status::needMore;
  for (qsizetype at = 0; at < bytes.size() && status == HttpHeadParser::Status::needMore; at += piece) {
    input += bytes.mid(at, piece);
    status = parser.feed(input);
  }
  return {status, input};
}

}  // namespace

class HttpRequestHeadTest : public QObject {
  Q_OBJECT
 private slots:
  void parsesAHeadInAnyPiecesAndLeavesTheRest_data() {
    QTest::addColumn<int>("piece");
    for (int piece : {1, 2, 3, 5, 17, 4096}) QTest::addRow("%d", piece) << piece;
  }
  void parsesAHeadInAnyPiecesAndLeavesTheRest() {
    QFETCH(int, piece);
    HttpHeadParser parser(1024);
    // The empty line before the request line is skipped, the blanks around ABC are dropped, and
    // X-Two comes twice in different case.
    const QByteArray bytes =
        "\r\nGET /v1/tracks/a%20b?x=1&y=2 HTTP/1.1\r\nHost: h\r\nX-QLM-Key:  ABC \r\nX-Two: 1\r\nx-two: "
        "2\r\n\r\nBO\nDY";
    const Fed fed = feedInPieces(parser, bytes, piece);
    QCOMPARE(fed.status, HttpHeadParser::Status::done);
    // What follows the head stays for the body, whatever the pieces were; its line feeds are its own.
    QVERIFY(QByteArray("BO\nDY").startsWith(fed.rest));
    const HttpRequestHead head = parser.take();
    QCOMPARE(head.method, QByteArray("GET"));
    // The path keeps its escapes; %20 is not decoded at this stage.
    QCOMPARE(head.path, QByteArray("/v1/tracks/a%20b"));
    QCOMPARE(head.query, QByteArray("x=1&y=2"));
    QCOMPARE(head.minorVersion, 1);
    // Names are found in any case, and repeated fields keep their values in the order they
    // arrived.
    QCOMPARE(head.headers.value("x-qlm-key"), std::optional<QByteArray>("ABC"));
    QCOMPARE(head.headers.values("X-TWO"), QList<QByteArray>({"1", "2"}));
  }

  void readsTheAbsoluteFormAsItsPath() {
    HttpHeadParser parser(1024);
    // Scheme, host and port are dropped from the target, so the result looks like that of an
    // ordinary request.
    QByteArray input = "GET http://192.168.1.2:8095/v1/hello?device=x HTTP/1.0\r\n\r\n";
    QCOMPARE(parser.feed(input), HttpHeadParser::Status::done);
    const HttpRequestHead head = parser.take();
    QCOMPARE(head.path, QByteArray("/v1/hello"));
    QCOMPARE(head.query, QByteArray("device=x"));
    QCOMPARE(head.minorVersion, 0);
  }

  void refusesBrokenHeads_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    // Another HTTP version is a 505, whereas a protocol that is not HTTP at all is a 400 like any
    // other malformed line.
    QTest::addRow("other version") << QByteArray("GET / HTTP/2.0\r\n\r\n") << 505;
    QTest::addRow("no version") << QByteArray("GET /\r\n\r\n") << 400;
    QTest::addRow("not http") << QByteArray("GET / FTP/1.1\r\n\r\n") << 400;
    QTest::addRow("two blanks") << QByteArray("GET  / HTTP/1.1\r\n\r\n") << 400;
    QTest::addRow("relative target") << QByteArray("GET v1 HTTP/1.1\r\n\r\n") << 400;
    QTest::addRow("bad method") << QByteArray("G(T / HTTP/1.1\r\n\r\n") << 400;
    QTest::addRow("field without colon") << QByteArray("GET / HTTP/1.1\r\nHost\r\n\r\n") << 400;
    QTest::addRow("blank before colon") << QByteArray("GET / HTTP/1.1\r\nHost : x\r\n\r\n") << 400;
    // A line that starts with a blank would continue the value before it; such folding is refused.
    QTest::addRow("folded field") << QByteArray("GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n") << 400;
    QTest::addRow("bare line feed") << QByteArray("GET / HTTP/1.1\nA: b\r\n\r\n") << 400;
    QTest::addRow("only bare line feeds") << QByteArray("GET / HTTP/1.1\nA: b\n\n") << 400;
    // The head has no end here, so the bare line feed must be refused as soon as it is seen, not
    // once the head is complete.
    QTest::addRow("bare line feed, head unfinished") << QByteArray("GET / HTTP/1.1\r\nA: b\nB: c") << 400;
    QTest::addRow("control in value") << QByteArray("GET / HTTP/1.1\r\nA: b\x01\r\n\r\n") << 400;
    QTest::addRow("too long") << QByteArray("GET /" + QByteArray(300, 'a') + " HTTP/1.1\r\n\r\n") << 431;
  }
  void refusesBrokenHeads() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    // Of the rows above, just the one with 300 letters is longer than 256 bytes, so the others
    // fail for their form and not their length.
    HttpHeadParser parser(256);
    QCOMPARE(feedInPieces(parser, bytes, 7).status, HttpHeadParser::Status::failed);
    QCOMPARE(parser.failureStatus(), status);
  }

  void refusesAnEndlessHeadOnceItPassesTheLimit() {
    // One byte at a time, never a blank line: the parser gives up right past its limit and never
    // holds more than the limit and the four bytes of an ending.
    HttpHeadParser parser(100);
    QByteArray input;
    int fed = 0;
    HttpHeadParser::Status status = HttpHeadParser::Status::needMore;
    // The bound of 10000 ends the loop even if the parser keeps asking for more, so the test fails
    // instead of hanging.
    while (status == HttpHeadParser::Status::needMore && fed < 10'000) {
      input += fed == 0 ? 'G' : 'a';
      ++fed;
      status = parser.feed(input);
    }
    QCOMPARE(status, HttpHeadParser::Status::failed);
    QCOMPARE(parser.failureStatus(), 431);
    // 105 is the limit of 100, the four bytes of an ending and the one byte that goes past them.
    QVERIFY2(fed <= 105, qPrintable(QString::number(fed)));
  }

  void refusesTooManyFields() {
    // Three fields are allowed and four are sent. The length limit is far away, so the 431 comes
    // from the count.
    HttpHeadParser parser(64 * 1024, 3);
    QByteArray input = "GET / HTTP/1.1\r\nA: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\n\r\n";
    QCOMPARE(parser.feed(input), HttpHeadParser::Status::failed);
    QCOMPARE(parser.failureStatus(), 431);
  }

  void readsHeaderParameters_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("present");
    QTest::addRow("bare") << QByteArray("multipart/form-data; boundary=abc") << QByteArray("boundary")
                          << QByteArray("abc") << true;
    // A semicolon inside quotes does not end the parameter, and the quotes are not part of the
    // value.
    QTest::addRow("quoted with ;") << QByteArray("multipart/form-data; boundary=\"a;b c\"")
                                   << QByteArray("boundary") << QByteArray("a;b c") << true;
    // Parameter names match in any case, and the blank after a semicolon may be missing.
    QTest::addRow("any case") << QByteArray("multipart/mixed;CHARSET=x; Boundary=zz")
                              << QByteArray("boundary") << QByteArray("zz") << true;
    QTest::addRow("absent") << QByteArray("application/octet-stream") << QByteArray("boundary")
                            << QByteArray() << false;
    // The whole name has to match: "xboundary" ends in the wanted name but is another parameter.
    QTest::addRow("not a prefix") << QByteArray("text/plain; xboundary=1") << QByteArray("boundary")
                                  << QByteArray() << false;
  }
  void readsHeaderParameters() {
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, expected);
    QFETCH(bool, present);
    const std::optional<QByteArray> found = headerParameter(value, name);
    QCOMPARE(found.has_value(), present);
    if (present) QCOMPARE(*found, expected);
  }
};

QTEST_GUILESS_MAIN(HttpRequestHeadTest)
#include "http_request_head_test.moc"

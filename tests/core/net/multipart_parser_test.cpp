/*
 * Feeds MultipartParser with bodies cut at many places and checks the parts, the refusals and the
 * end state. parseInPieces does the cutting and turns the parser's events back into whole parts,
 * so the expected result is the same for each piece size. Two answers are kept apart throughout:
 * whether the input was acceptable so far, and whether the closing delimiter was seen.
 */
#include <QtTest>

#include "core/net/multipart_parser.h"

using namespace qlm;

namespace {

struct Part {
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray content;
};

struct Parsed {
  // Turns false at the first refused piece, and nothing is fed after that.
  bool ok = true;
  bool finished = false;
  QList<Part> parts;
};

// Feeds the body in pieces and gathers the parts; pieces of content are joined.
Parsed parseInPieces(const QByteArray& boundary, const QByteArray& body, int piece) {
  MultipartParser parser(boundary);
  Parsed parsed;
  // Steps by a fixed size; mid() shortens the last piece when fewer bytes are left.
  for (qsizetype at = 0; at < body.size() && parsed.ok; at += piece) {
    QList<MultipartEvent> events;
    parsed.ok = parser.feed(body.mid(at, piece), events);
    for (const MultipartEvent& e : events) {
      if (e.kind == MultipartEvent::Kind::partBegin) parsed.parts.append({e.headers.fields(), {}});
      // Relies on a partBegin having come before any data, since last() needs a part to exist.
      if (e.kind == MultipartEvent::Kind::data) parsed.parts.last().content += e.data;
    }
  }
  parsed.finished = parser.finished();
  return parsed;
}

// Content that looks like a delimiter in every way but the last byte.
const QByteArray kTricky = "a\r\n--bound\r\n--boundarX\r\n-\r\n--boundar";

QByteArray sampleBody() {
  return "preamble to ignore\r\n"
         "--boundary\r\n"
         "Content-Disposition: form-data; name=\"title\"\r\n"
         "\r\n"
         "Caf\xc3\xa9\r\n"
         "--boundary  \r\n"  // transport padding after the delimiter
         "Content-Disposition: form-data; name=\"file\"; filename=\"a.mp3\"\r\n"
         "Content-Type: audio/mpeg\r\n"
         "\r\n" +
         kTricky +
         "\r\n"
         "--boundary\r\n"
         "\r\n"  // a part without fields, with empty content
         "\r\n"
         "--boundary--\r\n"
         "epilogue to ignore";
}

}  // namespace

class MultipartParserTest : public QObject {
  Q_OBJECT
 private slots:
  void parsesPartsInAnyPieces_data() {
    QTest::addColumn<int>("piece");
    // The full delimiter, CRLF and "--boundary", is 12 bytes long, so 11, 12 and 13 fall just
    // around it. Size 1 splits at every position, and 100000 passes the whole body at once.
    for (int piece : {1, 2, 3, 5, 11, 12, 13, 64, 100000}) QTest::addRow("%d", piece) << piece;
  }
  void parsesPartsInAnyPieces() {
    QFETCH(int, piece);
    const Parsed parsed = parseInPieces("boundary", sampleBody(), piece);
    QVERIFY(parsed.ok);
    QVERIFY(parsed.finished);
    QCOMPARE(parsed.parts.size(), 3);
    QCOMPARE(parsed.parts[0].headers.value(0).second, QByteArray("form-data; name=\"title\""));
    QCOMPARE(parsed.parts[0].content, QByteArray("Caf\xc3\xa9"));
    QCOMPARE(parsed.parts[1].headers.size(), 2);
    QCOMPARE(parsed.parts[1].headers.value(1),
             qMakePair(QByteArray("Content-Type"), QByteArray("audio/mpeg")));
    // The content ends in 11 of the delimiter's 12 bytes, directly before the real one. The parser
    // has to give those back as content and still recognize the CRLF that follows as a new start.
    QCOMPARE(parsed.parts[1].content, kTricky);
    QCOMPARE(parsed.parts[2].headers.size(), 0);
    QCOMPARE(parsed.parts[2].content, QByteArray());
  }

  void readsABodyThatOpensWithItsDelimiter() {
    // No CRLF precedes the first delimiter and none follows the last, and both must still be
    // recognized.
    const Parsed parsed = parseInPieces("b", "--b\r\nA: 1\r\n\r\nx\r\n--b--", 4);
    QVERIFY(parsed.ok);
    QVERIFY(parsed.finished);
    QCOMPARE(parsed.parts.size(), 1);
    QCOMPARE(parsed.parts[0].content, QByteArray("x"));
  }

  void keepsLargeContentOutOfItsBuffer() {
    // A 3 MB part passes through; no piece of data it hands out is larger than what was fed.
    MultipartParser parser("zz");
    QList<MultipartEvent> events;
    QVERIFY(parser.feed("--zz\r\n\r\n", events));
    qint64 content = 0;
    for (int i = 0; i < 3000; ++i) {
      // Emptied each time so that only the output of the current feed is measured.
      events.clear();
      QVERIFY(parser.feed(QByteArray(1000, 'q'), events));
      for (const MultipartEvent& e : events) {
        // The delimiter "\r\n--zz" has 6 bytes, so at most 5 can be held back as a possible
        // beginning and come out with the next 1000.
        QVERIFY(e.data.size() <= 1000 + 5);
        content += e.data.size();
      }
    }
    events.clear();
    QVERIFY(parser.feed("\r\n--zz--", events));
    // Counts whatever was still held back. The CRLF before the delimiter belongs to the delimiter,
    // so the total stays at 3000 times 1000.
    for (const MultipartEvent& e : events) content += e.data.size();
    QCOMPARE(content, 3'000'000);
    QVERIFY(parser.finished());
  }

  void refusesMalformedBodies_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addRow("garbage after delimiter") << QByteArray("--b\r\n\r\nx\r\n--bX\r\n");
    QTest::addRow("field without colon") << QByteArray("--b\r\nnot a field\r\n\r\nx\r\n--b--");
    // Neither this row nor the next ever completes its line, so the parser must set a limit of its
    // own, and keep it across pieces of 5 bytes.
    QTest::addRow("endless part head") << QByteArray("--b\r\nA: " + QByteArray(20000, 'a'));
    QTest::addRow("endless padding") << QByteArray("--b" + QByteArray(1000, ' '));
  }
  void refusesMalformedBodies() {
    QFETCH(QByteArray, body);
    const Parsed parsed = parseInPieces("b", body, 5);
    QVERIFY(!parsed.ok);
  }

  void aBodyWithoutClosingDelimiterIsNotFinished() {
    const Parsed parsed = parseInPieces("b", "--b\r\n\r\nhalf a song", 4);
    // A cut-off upload breaks no rule as far as it goes, so feed() accepts it; only finished()
    // tells the caller that the end is missing.
    QVERIFY(parsed.ok);
    QVERIFY(!parsed.finished);
  }
};

QTEST_GUILESS_MAIN(MultipartParserTest)
#include "multipart_parser_test.moc"

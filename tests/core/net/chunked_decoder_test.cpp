/*
 * Checks the decoder for chunked HTTP bodies: the joined body, the bytes left over, the output
 * limit and the refusal of broken framing. The decoder takes what it has used off the front of the
 * input and appends to the body, so the caller keeps both buffers from call to call and adds new
 * bytes behind the old ones.
 */
#include <QtTest>

#include "core/net/chunked_decoder.h"

using namespace qlm;

namespace {

struct Decoded {
  ChunkedDecoder::Status status;
  QByteArray body;
  QByteArray rest;
};

// Feeds the wire in pieces of `piece` bytes, as a socket might deliver them.
Decoded decodeInPieces(const QByteArray& wire, int piece) {
  ChunkedDecoder decoder;
  QByteArray input;
  QByteArray body;
  ChunkedDecoder::Status status = ChunkedDecoder::Status::needMore;
  // Feeding stops at the first done or failed, so rest holds just what had arrived by then and was
  // not used.
  for (qsizetype at = 0; at < wire.size() && status == ChunkedDecoder::Status::needMore; at += piece) {
    input += wire.mid(at, piece);
    status = decoder.decode(input, body, 1 << 20);
  }
  return {status, body, input};
}

}  // namespace

class ChunkedDecoderTest : public QObject {
  Q_OBJECT
 private slots:
  void decodesChunksInAnyPieces_data() {
    QTest::addColumn<int>("piece");
    for (int piece : {1, 2, 3, 8, 1000}) QTest::addRow("%d", piece) << piece;
  }
  void decodesChunksInAnyPieces() {
    QFETCH(int, piece);
    // Sizes are hexadecimal: A stands for the 10 bytes of ", chunked!". The extension after the
    // semicolon and the trailer field do not reach the body.
    const QByteArray wire = "5;name=value\r\nhello\r\nA\r\n, chunked!\r\n0\r\nTrailer: x\r\n\r\nNEXT";
    const Decoded decoded = decodeInPieces(wire, piece);
    QCOMPARE(decoded.status, ChunkedDecoder::Status::done);
    QCOMPARE(decoded.body, QByteArray("hello, chunked!"));
    // The next request's bytes are never eaten.
    QVERIFY(QByteArray("NEXT").startsWith(decoded.rest));
  }

  void honoursTheOutputLimitPerCall() {
    ChunkedDecoder decoder;
    QByteArray input = "10\r\n0123456789abcdef\r\n0\r\n\r\n";
    QByteArray out;
    // The size 10 means 16 bytes. The limit of 4 stops the call although more data is waiting, so
    // needMore can also mean "call again".
    QCOMPARE(decoder.decode(input, out, 4), ChunkedDecoder::Status::needMore);
    QCOMPARE(out, QByteArray("0123"));
    QCOMPARE(decoder.decode(input, out, 100), ChunkedDecoder::Status::done);
    QCOMPARE(out, QByteArray("0123456789abcdef"));
  }

  void refusesBrokenFraming_data() {
    QTest::addColumn<QByteArray>("wire");
    QTest::addRow("not hex") << QByteArray("5x\r\nhello\r\n0\r\n\r\n");
    QTest::addRow("empty size") << QByteArray("\r\nhello\r\n0\r\n\r\n");
    QTest::addRow("no line end after data") << QByteArray("5\r\nhelloXX0\r\n\r\n");
    QTest::addRow("bare LF size line") << QByteArray("5\nhello\r\n0\r\n\r\n");
    // Eighteen hex digits do not fit into 64 bits.
    QTest::addRow("huge size") << QByteArray("ffffffffffffffffff\r\n");
    // No line end ever comes, so the decoder has to give up by length instead of waiting on; the
    // trailer below is the same case.
    QTest::addRow("endless size line") << QByteArray(5000, '1');
    QTest::addRow("endless trailer") << QByteArray("0\r\n" + QByteArray(10000, 'x'));
  }
  void refusesBrokenFraming() {
    QFETCH(QByteArray, wire);
    QCOMPARE(decodeInPieces(wire, 3).status, ChunkedDecoder::Status::failed);
  }
};

QTEST_GUILESS_MAIN(ChunkedDecoderTest)
#include "chunked_decoder_test.moc"

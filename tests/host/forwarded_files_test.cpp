/*
 * Checks both ends of the message that carries file paths: encoding paths into a payload, framing
 * it with a tag and a length, and reading it back. The reader is fed bytes in pieces of any size
 * and answers each time whether the message is incomplete, complete or refused. Valid frames come
 * from the encoder, malformed ones are built by hand.
 */
#include <QtTest>

#include "host/forwarded_files.h"

using qlm::host::ForwardedFrameReader;
using Status = ForwardedFrameReader::Status;

namespace {

// Puts the tag in bytes 0 to 3 and the length in bytes 4 to 7, both big-endian. The length is
// whatever the caller claims, whether or not that many bytes follow.
QByteArray header(quint32 tag, quint32 length) {
  QByteArray bytes(8, '\0');
  qToBigEndian<quint32>(tag, bytes.data());
  qToBigEndian<quint32>(length, bytes.data() + 4);
  return bytes;
}

}  // namespace

class ForwardedFilesTest : public QObject {
  Q_OBJECT
 private slots:
  void twoPathsMakeOnePayloadWithTwoNuls() {
    const QByteArray payload = qlm::host::encodeForwardedFiles({"/music/a.mp3", "/music/Été ♫.flac"});
    const QByteArray first("/music/a.mp3"), second("/music/Été ♫.flac");
    QCOMPARE(payload, first + '\0' + second + '\0');
    QCOMPARE(payload.size(), first.size() + second.size() + 2);
  }

  void decodesPayloads_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QList<QByteArray>>("paths");
    // The sizes are given because a QByteArray made from a plain literal would stop at the first
    // NUL.
    QTest::newRow("two with final NUL") << QByteArray("a\0b\0", 4) << QList<QByteArray>{"a", "b"};
    QTest::newRow("no final NUL keeps the last") << QByteArray("a\0b", 3) << QList<QByteArray>{"a", "b"};
    // A NUL ends a path rather than separating two, so one NUL is one empty path while no bytes at
    // all are no path.
    QTest::newRow("a single NUL is one empty path") << QByteArray("\0", 1) << QList<QByteArray>{""};
    QTest::newRow("an empty argument in between")
        << QByteArray("a\0\0b\0", 5) << QList<QByteArray>{"a", "", "b"};
    QTest::newRow("empty payload") << QByteArray() << QList<QByteArray>{};
  }
  void decodesPayloads() {
    QFETCH(QByteArray, payload);
    QFETCH(QList<QByteArray>, paths);
    QCOMPARE(qlm::host::decodeForwardedFiles(payload), paths);
  }

  void aFrameArrivingInPiecesIsReadWhole() {
    const QByteArray frame = qlm::host::frameForwardedFiles(qlm::host::encodeForwardedFiles({"/a.mp3", ""}));
    QCOMPARE(frame.left(4), QByteArray("QLMF"));
    ForwardedFrameReader reader;
    // Feeds all bytes but the last, one at a time. The payload is 8 bytes: "/a.mp3", its NUL and
    // the NUL of the empty path. Without that last NUL the list would already look whole, so only
    // the length can tell the reader to wait.
    for (int i = 0; i + 1 < frame.size(); ++i) QCOMPARE(reader.append(frame.mid(i, 1)), Status::incomplete);
    QCOMPARE(reader.append(frame.right(1)), Status::complete);
    QCOMPARE(reader.paths(), (QList<QByteArray>{"/a.mp3", ""}));
  }

  void anEmptyListIsAValidMessage() {
    ForwardedFrameReader reader;
    QCOMPARE(reader.append(qlm::host::frameForwardedFiles({})), Status::complete);
    QVERIFY(reader.paths().isEmpty());
  }

  void refusesMalformedFrames_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("another tag") << header(0x12345678, 2) + QByteArray("a\0", 2);
    // No payload follows, so the reader has to refuse on the header alone instead of waiting for
    // the bytes.
    QTest::newRow("a length above the limit")
        << header(qlm::host::kForwardedFilesTag, qlm::host::kMaxPayloadBytes + 1);
    QTest::newRow("bytes after the message")
        << header(qlm::host::kForwardedFilesTag, 2) + QByteArray("a\0b", 3);
    QTest::newRow("a path that is not UTF-8")
        << header(qlm::host::kForwardedFilesTag, 6) + QByteArray("caf\xe9\0\0", 6);
  }
  void refusesMalformedFrames() {
    QFETCH(QByteArray, bytes);
    ForwardedFrameReader reader;
    QCOMPARE(reader.append(bytes), Status::refused);
    // Also holds where a good path came first, as with "a" in the row with trailing bytes: a
    // refused message yields no partial list.
    QVERIFY(reader.paths().isEmpty());
    // Refused for good: later bytes change nothing.
    QCOMPARE(reader.append(QByteArray("x")), Status::refused);
  }
};

QTEST_GUILESS_MAIN(ForwardedFilesTest)
#include "forwarded_files_test.moc"

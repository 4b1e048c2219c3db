/*
 * Checks how lyrics files become text: decodeLyricsBytes finds the encoding from the bytes alone,
 * and readLyricsFile reads a path up to a fixed size and reports what it will not read as
 * unreadableFile. The reader is a coroutine, so the tests drive it to its end with runTask.
 */
#include <QtTest>

#include <sys/stat.h>

#include "core/lyrics/lyrics_exception.h"
#include "core/lyrics/lyrics_file.h"
#include "support/run_task.h"

using qlm::decodeLyricsBytes;
using qlm::test::runTask;

namespace {

// Writes the byte order mark and then each UTF-16 unit as two bytes: U+00E9 becomes E9 00 in
// little-endian and 00 E9 in big-endian order.
QByteArray utf16(const QString& text, bool littleEndian) {
  QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
  for (QChar c : text) {
    const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
    bytes.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
  }
  return bytes;
}

// True only for the unreadableFile kind; an exception of another type passes through and fails the
// test.
bool refused(const QString& path) {
  try {
    runTask(qlm::readLyricsFile(path));
    return false;
  } catch (const qlm::LyricsException& e) {
    return e.kind() == qlm::LyricsError::unreadableFile;
  }
}

}  // namespace

class LyricsFileTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  QString fileWith(const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return f.fileName();
  }

 private slots:
  void decodesTheCommonEncodings_data() {
    // Holds letters of two UTF-8 bytes and a character beyond U+FFFF, which takes a surrogate pair
    // in UTF-16.
    const QString text = QString::fromUtf8("[00:01.00]Caf\u00E9 \u00FCber \U0001F3B5\n");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("UTF-8") << text.toUtf8() << text;
    QTest::newRow("UTF-16 little-endian") << utf16(text, true) << text;
    QTest::newRow("UTF-16 big-endian") << utf16(text, false) << text;
    // The last byte is half a unit and is dropped instead of spoiling the text before it.
    QTest::newRow("UTF-16 with an odd byte") << utf16("ab", true) + "\x63" << QString("ab");
    // E9 followed by a blank is not valid UTF-8, so the bytes are read as Latin-1. The literal is
    // split because \xFC would otherwise take the "be" of "ber" as further hex digits.
    QTest::newRow("Latin-1") << QByteArray(
                                    "Caf\xE9 \xFC"
                                    "ber")
                             << QString::fromUtf8("Caf\u00E9 \u00FCber");
    QTest::newRow("empty") << QByteArray() << QString();
  }
  void decodesTheCommonEncodings() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(decodeLyricsBytes(bytes), expected);
  }

  void readsFilesUpToTheLimit() {
    // The limit itself is still allowed and one byte more is refused. Each 'a' is one byte and one
    // character, so the two sizes can be compared.
    QCOMPARE(
        runTask(qlm::readLyricsFile(fileWith("fits.lrc", QByteArray(qlm::kMaxLyricsFileBytes, 'a')))).size(),
        qlm::kMaxLyricsFileBytes);
    QVERIFY(refused(fileWith("big.lrc", QByteArray(qlm::kMaxLyricsFileBytes + 1, 'a'))));
    QVERIFY(refused(dir.filePath("missing.lrc")));
    QVERIFY(refused(dir.path()));
  }

  // The limit holds while reading: a file that claims a size of 0 but yields megabytes (as files
  // of /proc do) is refused, and a pipe or a device is not read at all instead of blocking or
  // streaming forever.
  void theLimitHoldsWhileReading() {
    // A missing file reports size 0 as well, so the open check skips systems without this file or
    // without the right to read it.
    if (QFileInfo("/proc/kallsyms").size() == 0 && QFile("/proc/kallsyms").open(QIODevice::ReadOnly))
      QVERIFY(refused("/proc/kallsyms"));
    QVERIFY(refused("/dev/zero"));
    const QString fifo = dir.filePath("pipe.lrc");
    // Nobody writes to this pipe, so an ordinary open for reading would wait forever and hang the
    // test.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(refused(fifo));
  }
};

QTEST_GUILESS_MAIN(LyricsFileTest)
#include "lyrics_file_test.moc"

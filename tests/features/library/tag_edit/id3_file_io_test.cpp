// The file work around a tag: the new file made of a tag and the old file's audio, the comparison
// of two files' tails, and the test for a bare MPEG stream.

#include <QTemporaryDir>
#include <QtTest>

#include "core/utils/file_error.h"
#include "features/library/tag_edit/id3_file_io.h"
#include "features/library/tag_edit/id3_tag.h"
#include "id3_fixtures.h"

using namespace qlm;
using namespace qlm::test;

class Id3FileIoTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

  // The path is returned so that a fixture can be made inside an argument list. Data rows reuse
  // the same names, so this relies on writeBytes() replacing what an earlier row left.
  QString file(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    writeBytes(path, bytes);
    return path;
  }

 private slots:
  void comparesTheTailsOfTwoFiles_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<int>("offsetA");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("offsetB");
    QTest::addColumn<bool>("same");
    const QByteArray big = QByteArray(300000, 'x') + "end";  // more than one piece
    // The offsets 4 and 1 skip "head" and "h", which leaves the same 300003 bytes on both sides.
    QTest::newRow("same tails after different heads") << ("head" + big) << 4 << ("h" + big) << 1 << true;
    // Only the byte at index 200000 of the tail changes: left() keeps 0 to 199999 and mid() goes
    // on at 200001. The lengths stay equal, so the difference is found only by comparing the
    // content that far in.
    QTest::newRow("one byte differs")
        << ("head" + big) << 4 << ("h" + big.left(200000) + "y" + big.mid(200001)) << 1 << false;
    QTest::newRow("different lengths") << QByteArray("abcd") << 1 << QByteArray("bcde") << 1 << false;
    // Offset 2 is the end of both files. Two empty tails are reported as not the same, so having
    // nothing to compare never counts as a match.
    QTest::newRow("both tails empty") << QByteArray("ab") << 2 << QByteArray("cd") << 2 << false;
  }
  void comparesTheTailsOfTwoFiles() {
    QFETCH(QByteArray, a);
    QFETCH(int, offsetA);
    QFETCH(QByteArray, b);
    QFETCH(int, offsetB);
    QFETCH(bool, same);
    QCOMPARE(sameBytesFrom(file("a", a), offsetA, file("b", b), offsetB), same);
  }

  void recognisesABareMpegStream_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("mpeg");
    QTest::newRow("frame sync") << QByteArray("\xFF\xFB\x90\x64") << true;
    // A sync is eleven set bits: 0xFF and the top three bits of the next byte. 0xE0 is 11100000,
    // the lowest byte that has them, while 0xDF in the next row is 11011111 and lacks the third.
    QTest::newRow("lowest sync") << QByteArray("\xFF\xE0") << true;
    QTest::newRow("not quite") << QByteArray("\xFF\xDF") << false;
    QTest::newRow("a tag first") << QByteArray("ID3\x03") << false;
    // The sync spans two bytes, so a single 0xFF is not enough.
    QTest::newRow("one byte") << QByteArray("\xFF") << false;
  }
  void recognisesABareMpegStream() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, mpeg);
    QCOMPARE(startsWithMpegAudio(file("s.mp3", bytes)), mpeg);
  }

  void writesTheTagTheAudioAndTheTrailer() {
    const QByteArray audio = QByteArray(600000, '\x55') + "last";
    const QString source = file("source.mp3", QByteArray("OLDTAG") + audio + "OLDTRAILER");
    const QString destination = file("dest.mp3", QByteArray(2000000, 'z'));  // longer: it is truncated
    Id3Tag tag;
    tag.setText("TIT2", "t");
    int pieces = 0;
    // The range is a start and an end offset in the source: it begins after the six bytes of
    // "OLDTAG" and stops where "OLDTRAILER" begins, so neither may turn up in the destination.
    writeTagAndAudio(tag, source, {6, 6 + audio.size()}, "NEW", destination, [&] { ++pieces; });
    QCOMPARE(fileBytes(destination), tag.encode() + audio + "NEW");
    QVERIFY(pieces >= 3);  // the tag and at least two pieces of audio
  }

  void aMissingSourceFailsWithTheFileError() {
    QVERIFY_THROWS_EXCEPTION(FileError, writeTagAndAudio(Id3Tag(), dir.filePath("none.mp3"), {0, 10}, {},
                                                         dir.filePath("out.mp3")));
    // The comparison throws instead of answering false, which keeps a file that cannot be read
    // apart from one that differs.
    QVERIFY_THROWS_EXCEPTION(FileError, sameBytesFrom(dir.filePath("none"), 0, dir.filePath("none"), 0));
  }
};

QTEST_GUILESS_MAIN(Id3FileIoTest)
#include "id3_file_io_test.moc"

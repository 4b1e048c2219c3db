/*
 * Checks how a given name is made fit to be a file name, how a path not yet taken is found for it,
 * and how temporary names are kept apart. safeFileName returns no value when nothing usable is
 * left; otherwise it keeps the extension and shortens the stem until the name is within a limit of
 * UTF-16 units and one of UTF-8 bytes. freeFilePath is tried on a real folder, filled step by
 * step, so its checks depend on their order.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "core/utils/file_names.h"

using qlm::safeFileName;

class FileNamesTest : public QObject {
  Q_OBJECT
 private slots:
  void safeFileNameCleans_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");  // a null text means none
    // Backslashes separate folders just as slashes do: the part after the last one is a:b?.mp3,
    // and then ":" and "?" each become "_".
    QTest::newRow("windows path") << "C:\\music\\a:b?.mp3"
                                  << "a_b_.mp3";
    QTest::newRow("unix path") << "/home/u/Music/Song.MP3"
                               << "Song.MP3";
    QTest::newRow("dots and blanks around") << " . .song.mp3 . "
                                            << "song.mp3";
    // Each bad character gets its own underscore: the two before .ogg stand for "*" and the delete
    // character 0x7f.
    QTest::newRow("control and quote characters") << "a\tb\"c<d>e|f*\x7f.ogg"
                                                  << "a_b_c_d_e_f__.ogg";
    // A name needs both a stem and an extension, so this row and the next give none.
    QTest::newRow("no extension") << "readme" << QString();
    QTest::newRow("only an extension") << ".mp3" << QString();
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("only dots") << "..." << QString();
    QTest::newRow("dot dot segment") << "/songs/../" << QString();
    // U+2003 is a space outside ASCII. It has to be trimmed together with the dot, or the result
    // would begin with a blank and a dot.
    QTest::newRow("wide space cannot hide a dot") << QString::fromUtf8("\u2003.a.mp3") << "a.mp3";
    QTest::newRow("case kept") << "MiXeD.Flac"
                               << "MiXeD.Flac";
  }
  void safeFileNameCleans() {
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const auto result = safeFileName(input);
    if (expected.isNull()) {
      QVERIFY2(!result, qPrintable(result.value_or(QString())));
    } else {
      QVERIFY(result);
      QCOMPARE(*result, expected);
    }
  }

  void safeFileNameOfNoneIsNone() { QVERIFY(!safeFileName(std::nullopt)); }

  void longNamesAreCutToLimitsKeepingTheExtension_data() {
    QTest::addColumn<QString>("stemUnit");
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("expectedStemChars");
    // 300 ASCII characters: 180 code units win, 175 of stem plus ".flac".
    QTest::newRow("ascii") << "a" << 295 << 175;
    // Two-byte characters: 125 of them are 250 bytes, +".flac" = 255 bytes.
    QTest::newRow("two-byte utf-8") << QString::fromUtf8("é") << 295 << 125;
    // Three-byte characters: 83 of them are 249 bytes, +".flac" = 254; 84 would be 257.
    QTest::newRow("three-byte utf-8") << QString::fromUtf8("音") << 295 << 83;
  }
  void longNamesAreCutToLimitsKeepingTheExtension() {
    QFETCH(QString, stemUnit);
    QFETCH(int, units);
    QFETCH(int, expectedStemChars);
    const auto result = safeFileName(stemUnit.repeated(units) + ".flac");
    QVERIFY(result);
    QCOMPARE(*result, stemUnit.repeated(expectedStemChars) + ".flac");
    // Both limits hold at once and the tighter one decides: "é" stops at 130 units, well below
    // 180, because its bytes are used up.
    QVERIFY(result->size() <= qlm::kMaxFileNameChars);
    QVERIFY(result->toUtf8().size() <= qlm::kMaxFileNameBytes);
  }

  // The leading "a" makes 249 bytes with 62 notes, and ".mp3" brings that to 253. A 63rd note
  // would make 257, over the limit of 255.
  void cutNeverSplitsASurrogatePair() {
    // U+1F3B5 is two UTF-16 code units and four UTF-8 bytes; 62 of them are 248 bytes.
    const QString note = QString::fromUtf8("\U0001F3B5");
    const auto result = safeFileName(QString("a") + note.repeated(100) + ".mp3");
    QVERIFY(result);
    QVERIFY(result->toUtf8().size() <= qlm::kMaxFileNameBytes);
    // Half a pair has no UTF-8 form, so it would not survive the way there and back.
    QCOMPARE(QString::fromUtf8(result->toUtf8()), *result);  // valid UTF-16 throughout
    QVERIFY(result->endsWith(".mp3"));
    QCOMPARE(*result, QString("a") + note.repeated(62) + ".mp3");
  }

  void freeFilePathSkipsEveryExistingEntry() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString d = dir.path();
    QCOMPARE(qlm::freeFilePath(d, "x.mp3"), d + "/x.mp3");
    // Opening for writing creates the empty file; the temporary QFile closes it at the end of the
    // statement.
    QFile(d + "/x.mp3").open(QIODevice::WriteOnly);
    QFile(d + "/x (2).mp3").open(QIODevice::WriteOnly);
    QCOMPARE(qlm::freeFilePath(d, "x.mp3"), d + "/x (3).mp3");
    // A folder, or a link pointing nowhere, takes the name as well.
    QVERIFY(QDir(d).mkdir("x (3).mp3"));
    // QFile::exists follows links and says false for this one, so a free name cannot be told from
    // that alone.
    QVERIFY(QFile::link(d + "/missing-target", d + "/x (4).mp3"));
    QCOMPARE(qlm::freeFilePath(d, "x.mp3"), d + "/x (5).mp3");
    // Names are case-sensitive: X.mp3 is free although x.mp3 exists.
    QCOMPARE(qlm::freeFilePath(d, "X.mp3"), d + "/X.mp3");
    // Without an extension the number goes at the very end.
    QFile(d + "/notes").open(QIODevice::WriteOnly);
    QCOMPARE(qlm::freeFilePath(d, "notes"), d + "/notes (2)");
  }

  // Names made this quickly can share a microsecond, so the stamp alone would not keep them apart;
  // the second number in the pattern below has to.
  void uniqueTempNamesDiffer() {
    QSet<QString> names;
    for (int i = 0; i < 1000; ++i) names.insert(qlm::uniqueTempName(".a.", ".tmp"));
    QCOMPARE(names.size(), 1000);
    const QString one = qlm::uniqueTempName("pre_", ".part");
    QVERIFY(one.startsWith("pre_"));
    QVERIFY(one.endsWith(".part"));
    // Microseconds since 1970 have 16 digits at present, hence the lower bound on the stamp.
    QVERIFY(QRegularExpression("^pre_\\d{16,}_\\d+\\.part$").match(one).hasMatch());
  }
};

QTEST_GUILESS_MAIN(FileNamesTest)
#include "file_names_test.moc"

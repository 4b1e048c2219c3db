/*
 * Checks safeEntryParts, which turns the name of an archive entry into cleaned path parts, or into
 * no value when the entry has to be skipped. The rows cover names that are split and repaired and
 * names that are refused whole. One comparison serves both, since the missing value is itself an
 * expected result.
 */
#include <QtTest>

#include "core/zip/safe_entry_parts.h"

using Parts = std::optional<QStringList>;
// Lets the data table and QFETCH carry the optional as a column type.
Q_DECLARE_METATYPE(Parts)

class SafeEntryPartsTest : public QObject {
  Q_OBJECT
 private slots:
  void cleansOrSkips_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Parts>("parts");
    // Holds no value, which is different from an optional holding an empty list.
    const Parts skip;
    QTest::newRow("plain") << "songs/a.mp3" << Parts({"songs", "a.mp3"});
    QTest::newRow("backslash") << "songs\\a.mp3" << Parts({"songs", "a.mp3"});
    QTest::newRow("dot part") << "songs/./a.mp3" << Parts({"songs", "a.mp3"});
    QTest::newRow("empty parts") << "songs//a.mp3/" << Parts({"songs", "a.mp3"});
    // Replacement is one for one: seven forbidden characters give seven underscores.
    QTest::newRow("forbidden characters") << "songs/a?<>:\"|*.mp3" << Parts({"songs", "a_______.mp3"});
    QTest::newRow("control characters") << QString("songs/a\x01\x1f\x7f.mp3") << Parts({"songs", "a___.mp3"});
    QTest::newRow("trailing dots and blanks") << "songs/name. " << Parts({"songs", "name"});
    QTest::newRow("inner dots stay") << "songs/..a..b.mp3" << Parts({"songs", "..a..b.mp3"});
    QTest::newRow("non-ASCII") << "songs/Ünïcødé 曲.mp3" << Parts({"songs", "Ünïcødé 曲.mp3"});
    QTest::newRow("parent") << "songs/../x.mp3" << skip;
    QTest::newRow("parent behind backslash") << "songs\\..\\x.mp3" << skip;
    QTest::newRow("absolute") << "/songs/a.mp3" << skip;
    QTest::newRow("absolute by backslash") << "\\songs\\a.mp3" << skip;
    QTest::newRow("drive letter") << "C:songs/a.mp3" << skip;
    QTest::newRow("lower drive letter") << "z:/a.mp3" << skip;
    // Index 7 lies between the a and the dot. The NUL is inserted afterwards because one in the
    // literal would end the string early.
    QTest::newRow("NUL") << QString("songs/a.mp3").insert(7, QChar(u'\0')) << skip;
    QTest::newRow("only dots") << "songs/..." << skip;
    QTest::newRow("dots and blanks") << "songs/. . " << skip;
    QTest::newRow("mac folder") << "__MACOSX/songs/a.mp3" << skip;
    QTest::newRow("finder file") << "songs/.DS_Store" << skip;
    QTest::newRow("nothing") << "" << skip;
    QTest::newRow("only separators") << "./\\." << skip;
  }
  void cleansOrSkips() {
    QFETCH(QString, name);
    QFETCH(Parts, parts);
    QCOMPARE(qlm::safeEntryParts(name), parts);
  }
};

QTEST_GUILESS_MAIN(SafeEntryPartsTest)
#include "safe_entry_parts_test.moc"

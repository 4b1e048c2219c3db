/*
 * Checks that escapedForLog turns characters that could split or disguise a log line into visible
 * backslash sequences and leaves other text as it is. Each data row pairs a raw string with the
 * exact text expected for it, and one comparison serves them all.
 */
#include <QtTest>

#include "core/utils/log_text.h"

using qlm::escapedForLog;

class LogTextTest : public QObject {
  Q_OBJECT
 private slots:
  void escapesWhatCouldBreakALine_data() {
    QTest::addColumn<QString>("outside");
    QTest::addColumn<QString>("logged");
    QTest::newRow("plain name") << "Caf\u00e9 (1).mp3"
                                << "Caf\u00e9 (1).mp3";
    QTest::newRow("placeholders stay text") << "nl%0Aname %1.mp3"
                                            << "nl%0Aname %1.mp3";
    QTest::newRow("line feed and return") << "a\r\nb"
                                          << "a\\r\\nb";
    QTest::newRow("tab") << "a\tb"
                         << "a\\tb";
    // The length 8 is given because a NUL sits inside the literal: without it the conversion would
    // stop there and the row would not test it.
    QTest::newRow("terminal escape and nul") << QString::fromLatin1("a\x1b[2Jb\0c", 8) << "a\\x1b[2Jb\\x00c";
    QTest::newRow("delete and C1 controls") << QString::fromUtf8("a\x7f\u0085b") << "a\\x7f\\x85b";
    QTest::newRow("unicode separators") << QString::fromUtf8("a\u2028b\u2029c") << "a\\u2028b\\u2029c";
    // Doubling keeps a real backslash followed by n apart from an escaped line feed.
    QTest::newRow("a backslash is doubled") << "C:\\n.mp3"
                                            << "C:\\\\n.mp3";
    QTest::newRow("wide characters") << QString::fromUtf8("\U0001F3B5 \u97f3\u697d.flac")
                                     << QString::fromUtf8("\U0001F3B5 \u97f3\u697d.flac");
  }
  void escapesWhatCouldBreakALine() {
    QFETCH(QString, outside);
    QFETCH(QString, logged);
    QCOMPARE(escapedForLog(outside), logged);
  }
};

QTEST_APPLESS_MAIN(LogTextTest)
#include "log_text_test.moc"

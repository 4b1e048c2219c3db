/*
 * Checks when a library text gets direction marks, with one table row for a text, its plain form
 * and the interface's direction. The data function fills the rows, and the test of the same name
 * runs once per row, comparing the result with the text either untouched or wrapped.
 */
#include <QtTest>

#include "shared/widgets/text_direction.h"

using namespace qlm;

// A library text keeps its own direction in a line of the interface's: isolated where the two
// differ, as it is where they agree or where it has no letter with a direction.
class TextDirectionTest : public QObject {
  Q_OBJECT

 private slots:
  void isolatesOnlyTextsWrittenTheOtherWay_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<bool>("interfaceRtl");
    QTest::addColumn<bool>("isolated");
    const QString latin = QString::fromUtf8("Song 00067 \u00abm4a\u00bb");
    const QString arabic = QString::fromUtf8("\u0623\u063a\u0646\u064a\u0629 (2)");
    const QString styled = "<font color=\"#00ff00\">So</font>ng \u00bb";
    QTest::newRow("latin, left to right") << latin << latin << false << false;
    QTest::newRow("latin, right to left") << latin << latin << true << true;
    QTest::newRow("arabic, right to left") << arabic << arabic << true << false;
    QTest::newRow("arabic, left to right") << arabic << arabic << false << true;
    // Digits and brackets have no strong direction, so nothing here goes against the interface and
    // no marks are expected.
    QTest::newRow("figures only") << "1999 (2)"
                                  << "1999 (2)" << true << false;
    QTest::newRow("styled latin: its plain text decides") << styled << "Song \u00bb" << true << true;
    // The leading 42 does not decide; the first letter, S, does.
    QTest::newRow("latin after figures") << "42 Song"
                                         << "42 Song" << true << true;
    QTest::newRow("empty") << ""
                           << "" << true << false;
  }
  void isolatesOnlyTextsWrittenTheOtherWay() {
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QFETCH(bool, interfaceRtl);
    QFETCH(bool, isolated);
    const QString shown = TextDirection::shownIn(text, plain, interfaceRtl);
    // U+2068 (first strong isolate) and U+2069 (pop directional isolate) go around the styled
    // text, not its plain form.
    QCOMPARE(shown, isolated ? QChar(0x2068) + text + QChar(0x2069) : text);
  }
};

QTEST_MAIN(TextDirectionTest)
#include "text_direction_test.moc"

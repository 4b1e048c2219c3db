/*
 * Pins down the natural order of names as a table of pairs with the expected sign. The rows show
 * text split into runs of digits and runs of other characters: digit runs compare by value, text
 * runs by code unit without case or blanks, and digits come before text. Each pair is compared in
 * both directions.
 */
#include <QtTest>

#include "features/library/natural_key.h"

class NaturalKeyTest : public QObject {
  Q_OBJECT
 private slots:
  void comparesNaturally_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    QTest::newRow("numbers by value") << "Track 2"
                                      << "Track 10" << -1;
    QTest::newRow("leading zeros do not matter") << "track 02"
                                                 << "Track 2" << 0;
    QTest::newRow("007 equals 7") << "track 007"
                                  << "track 7" << 0;
    QTest::newRow("000 equals 0") << "000"
                                  << "0" << 0;
    QTest::newRow("digits before letters") << "2"
                                           << "a" << -1;
    QTest::newRow("10 before a") << "10"
                                 << "a" << -1;
    QTest::newRow("prefix first") << "a"
                                  << "a1" << -1;
    QTest::newRow("fewer runs first") << "disc"
                                      << "disc 1" << -1;
    QTest::newRow("case and blanks ignored") << "ab 1"
                                             << "AB1" << 0;
    // Both numbers are too large for a 64-bit integer, so the order cannot come from converting
    // them. The run with more digits is the larger.
    QTest::newRow("long numbers by value") << "x99999999999999999999"
                                           << "x100000000000000000000" << -1;
    QTest::newRow("equal length digits by digit") << "v19"
                                                  << "v21" << -1;
    QTest::newRow("text by code units") << "abc"
                                        << "abd" << -1;
    // The text runs "ab" and "abc" decide before the 2 is looked at.
    QTest::newRow("text prefix before longer text") << "ab2"
                                                    << "abc" << -1;
    // The blank still starts a text run, though an empty one, and text sorts after digits. In "ab
    // 1" the blank merely joins the run "ab" and has no effect.
    QTest::newRow("blank-only run before digits") << " 1"
                                                  << "1" << 1;
    // Only blanks are dropped. The tab stays and has a smaller code unit than "b".
    QTest::newRow("other white space stays") << "a\tb"
                                             << "ab" << -1;
    QTest::newRow("non-ascii digits are text") << "\u0661"
                                               << "1" << 1;
    QTest::newRow("empty before anything") << ""
                                           << "0" << -1;
    QTest::newRow("both empty") << ""
                                << "" << 0;
  }
  void comparesNaturally() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    // Only the sign of naturalCompare matters, so any positive or negative result is reduced to 1
    // or -1.
    const auto s = [](int v) { return (v > 0) - (v < 0); };
    QCOMPARE(s(qlm::naturalCompare(a, b)), sign);
    QCOMPARE(s(qlm::naturalCompare(b, a)), -sign);
  }
};

QTEST_GUILESS_MAIN(NaturalKeyTest)
#include "natural_key_test.moc"

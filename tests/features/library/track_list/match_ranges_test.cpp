/*
 * Checks which parts of a text a search query marks, first as index pairs from a table, then as
 * the rich text built for display. A pair holds the start and the position just past the end, so
 * "Bea" at the start of "Beat" is {0, 3}.
 */
#include <QtTest>

#include "features/library/track_list/match_ranges.h"

using Ranges = QList<std::pair<qsizetype, qsizetype>>;
// The alias is needed because the comma inside the pair type would split the macro's argument.
Q_DECLARE_METATYPE(Ranges)

class MatchRangesTest : public QObject {
  Q_OBJECT
 private slots:
  void findsMatchesLeftToRight_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Ranges>("ranges");
    QTest::newRow("trimmed and without case") << "Beat It BEAT"
                                              << " Bea " << Ranges{{0, 3}, {8, 11}};
    // After the match at 0 the search goes on at 2, where a single "a" is left.
    QTest::newRow("no overlap") << "aaa"
                                << "aa" << Ranges{{0, 2}};
    QTest::newRow("blank query") << "Beat"
                                 << "   " << Ranges{};
    QTest::newRow("empty text") << ""
                                << "a" << Ranges{};
    QTest::newRow("longer query") << "ab"
                                  << "abc" << Ranges{};
  }
  void findsMatchesLeftToRight() {
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(Ranges, ranges);
    QCOMPARE(qlm::matchRanges(text, query), ranges);
  }

  void markupEscapesTagText() {
    const QString markup = qlm::highlightMarkup("<b>Rock</b> & rock", "rock", QColor("#ff0000"));
    QCOMPARE(markup, QString("&lt;b&gt;<font color=\"#ff0000\">Rock</font>&lt;/b&gt; "
                             "&amp; <font color=\"#ff0000\">rock</font>"));
    // With an empty query nothing is coloured, yet the text is still escaped.
    QCOMPARE(qlm::highlightMarkup("<i>x</i>", "", QColor("red")), QString("&lt;i&gt;x&lt;/i&gt;"));
  }
};

QTEST_GUILESS_MAIN(MatchRangesTest)
#include "match_ranges_test.moc"

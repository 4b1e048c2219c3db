/*
 * Checks the LRC parser: how text with time stamps becomes sorted, timed lines, when it falls back
 * to plain lines, and which lines are active at a playback position. Most cases are rows of a
 * table holding the text, the caller's offset and the expected result, compared through a readable
 * description. Further tests cover the size limits, the removal of stamps from a text, and the
 * writing direction of a line.
 */
#include <QtTest>

#include "core/lyrics/lrc_parser.h"

using qlm::LyricLine;
using qlm::LyricRange;
using qlm::ParsedLyrics;
using qlm::parseLyrics;

namespace {

LyricLine at(double time, const QString& text) { return {text, time}; }
LyricLine plain(const QString& text) { return {text, std::nullopt}; }

// Turns a result into one line, such as synced | 12.000 "Word", so that a failing row shows what
// differs. Times are printed with three decimals, so differences far below a millisecond, such as
// rounding in 62.05, do not fail a row.
QString describe(const ParsedLyrics& p) {
  QStringList out{p.synced ? "synced" : "plain"};
  for (const LyricLine& l : p.lines)
    out << (l.time ? QString::number(*l.time, 'f', 3) + " " : QString()) + "\"" + l.text + "\"";
  return out.join(" | ");
}

}  // namespace

Q_DECLARE_METATYPE(ParsedLyrics)

class LrcParserTest : public QObject {
  Q_OBJECT
 private slots:
  void parses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offsetMs");
    QTest::addColumn<ParsedLyrics>("expected");

    QTest::newRow("one stamp is plain") << "[00:12.00] Word" << 0 << ParsedLyrics{{plain("Word")}, false};
    QTest::newRow("two stamps are synced")
        << "[00:12.00] Word\n[00:15.50]Next" << 0 << ParsedLyrics{{at(12, "Word"), at(15.5, "Next")}, true};
    // A single stamp is not enough for synced lyrics, and the stamped line is then left out in
    // favour of the plain ones. The run of empty lines shrinks to one.
    QTest::newRow("one stamp among plain lines shows the plain lines")
        << "[00:01.00]stamped\nfirst\n\n\n\nsecond\n"
        << 0 << ParsedLyrics{{plain("first"), plain(""), plain("second")}, false};
    QTest::newRow("a line with two stamps is two lines, sorted")
        << "[00:05.00][00:25.00]Chorus\n[00:10.00]Verse" << 0
        << ParsedLyrics{{at(5, "Chorus"), at(10, "Verse"), at(25, "Chorus")}, true};
    // Sorting by time has to be stable: b and c share 3 s and keep the order they have in the
    // text.
    QTest::newRow("equal times keep the text's order")
        << "[00:03]b\n[00:01]a\n[00:03]c" << 0 << ParsedLyrics{{at(1, "a"), at(3, "b"), at(3, "c")}, true};
    // The [Chorus] line without a stamp has no time, so the synced result leaves it out. After a
    // stamp the same words are part of the line's text and stay.
    QTest::newRow("metadata lines disappear, section names stay")
        << "[ar: Someone]\n[length: 03:20]\n[00:01]one\n[Chorus]\n[00:10.00] [Chorus] two words" << 0
        << ParsedLyrics{{at(1, "one"), at(10, "[Chorus] two words")}, true};
    // A metadata tag in front of a stamp is removed, and the stamp behind it still counts.
    QTest::newRow("metadata keys ignore case and blanks")
        << "[ Ti : x ][00:01]a\n[00:02]b" << 0 << ParsedLyrics{{at(1, "a"), at(2, "b")}, true};
    QTest::newRow("75 seconds is no stamp")
        << "[00:75.00]kept\n[00:01]a\n[00:02]b" << 0 << ParsedLyrics{{at(1, "a"), at(2, "b")}, true};
    QTest::newRow("75 seconds in plain lyrics stays as text")
        << "[00:75.00]kept" << 0 << ParsedLyrics{{plain("[00:75.00]kept")}, false};
    // A positive offset makes lines earlier, and the tag also applies to lines above it. Here 500
    // + 250 = 750 ms are taken off: 10 s becomes 9.25 s, and 0.5 s would become -0.25 s, so it is
    // held at 0.
    QTest::newRow("offset tag and caller's offset add up, before and after the tag")
        << "[00:00.50]a\n[offset:+500]\n[00:10.00]b" << 250
        << ParsedLyrics{{at(0, "a"), at(9.25, "b")}, true};
    QTest::newRow("negative offset makes lines later")
        << "[offset:-1000][00:01]a\n[00:02]b" << 0 << ParsedLyrics{{at(2, "a"), at(3, "b")}, true};
    // 90000000 ms would be 25 hours; the lines keep their own times instead of moving by that
    // much.
    QTest::newRow("an absurd offset tag is ignored")
        << "[offset:90000000]\n[00:01]a\n[00:02]b" << 0 << ParsedLyrics{{at(1, "a"), at(2, "b")}, true};
    // The second value is a number, but too large even for 64 bits, so it must be dropped like the
    // word above it.
    QTest::newRow("an unreadable offset tag is ignored")
        << "[offset:soon]\n[offset:99999999999999999999999]\n[00:01]a\n[00:02]b" << 0
        << ParsedLyrics{{at(1, "a"), at(2, "b")}, true};
    QTest::newRow("word timings disappear, the blank before stays")
        << "[00:01.00]one <00:01.20>two<00:01.50> three\n[00:02]x" << 0
        << ParsedLyrics{{at(1, "one two three"), at(2, "x")}, true};
    // The digits are a decimal fraction, not a count of hundredths: .5 is 0.5 s, while .05 and
    // .050 are both 0.05 s. A colon may stand before the fraction too, so 00:00:7 is 0.7 s.
    QTest::newRow("fractions of one, two and three digits")
        << "[1:02.5]a\n[1:02.05]b\n[001:02.050]c\n[00:00:7]d" << 0
        << ParsedLyrics{{at(0.7, "d"), at(62.05, "b"), at(62.05, "c"), at(62.5, "a")}, true};
    QTest::newRow("minutes above 59")
        << "[125:00]late\n[00:01]early" << 0 << ParsedLyrics{{at(1, "early"), at(7500, "late")}, true};
    // Of the three empty lines at the end only the first stays, at 2 s, so that "a" stops being
    // active there.
    QTest::newRow("synced lyrics keep one empty line at the end")
        << "[00:01]a\n[00:02]\n[00:03]\n[00:04]" << 0 << ParsedLyrics{{at(1, "a"), at(2, "")}, true};
    QTest::newRow("an empty line inside synced lyrics is a pause")
        << "[00:01]a\n[00:02]\n[00:03]b" << 0 << ParsedLyrics{{at(1, "a"), at(2, ""), at(3, "b")}, true};
    QTest::newRow("plain lyrics without empty ends")
        << "\n\n  first  \n\n\nsecond\n\n"
        << 0 << ParsedLyrics{{plain("first"), plain(""), plain("second")}, false};
    // Synced lyrics need two different times. Two stamps with the same time are not enough, so the
    // stamps go and the texts remain.
    QTest::newRow("stamped lines alone, one time, become plain lines")
        << "[00:01]a\n[00:01]b" << 0 << ParsedLyrics{{plain("a"), plain("b")}, false};
    QTest::newRow("blank text") << " \n\t\n\u3000" << 0 << ParsedLyrics{};
    // Among these are no-break and thin spaces and a next-line character. The blank before [00:02]
    // must not keep the stamp from being recognised.
    QTest::newRow("unusual white space is trimmed, U+FEFF included")
        << "[00:01]\u00A0a\u2009\uFEFF\n\u202F[00:02]b\u0085" << 0
        << ParsedLyrics{{at(1, "a"), at(2, "b")}, true};
    // The tag is [ti]; the second closing bracket belongs to the text.
    QTest::newRow("the first closing bracket ends a tag")
        << "[ti]x y]z" << 0 << ParsedLyrics{{plain("x y]z")}, false};
    QTest::newRow("an unclosed bracket is text")
        << "[00:01]a\n[00:02]b\n[never closed" << 0 << ParsedLyrics{{at(1, "a"), at(2, "b")}, true};
  }
  void parses() {
    QFETCH(QString, text);
    QFETCH(int, offsetMs);
    QFETCH(ParsedLyrics, expected);
    const ParsedLyrics parsed = parseLyrics(text, offsetMs);
    QCOMPARE(describe(parsed), describe(expected));
  }

  void byteOrderMarkAndLineEndsDoNotMatter() {
    const QString text = "[ti:Song]\n[00:01.00]first\n[00:02.00]second\n\nplain";
    // The copy is needed because replace() changes the string it is called on, and the original
    // serves as the reference.
    QCOMPARE(parseLyrics(QChar(0xFEFF) + QString(text).replace("\n", "\r\n")), parseLyrics(text));
    QCOMPARE(parseLyrics(QString(text).replace("\n", "\r")), parseLyrics(text));
  }

  void activeRange() {
    // The two lines at 5 s, a text and its translation, are active together: the range {1, 2}
    // includes both ends and holds until the line at 9 s. There is no range before the first line,
    // for NaN, or for lyrics without times.
    const ParsedLyrics p = parseLyrics("[00:01]a\n[00:05]b\n[00:05]b translated\n[00:09]c");
    QCOMPARE(p.activeRange(0.99), std::nullopt);
    QCOMPARE(p.activeRange(1.0), (LyricRange{0, 0}));
    QCOMPARE(p.activeRange(4.99), (LyricRange{0, 0}));
    QCOMPARE(p.activeRange(5.0), (LyricRange{1, 2}));
    QCOMPARE(p.activeRange(8.0), (LyricRange{1, 2}));
    QCOMPARE(p.activeRange(1e9), (LyricRange{3, 3}));
    QCOMPARE(p.activeRange(std::nan("")), std::nullopt);
    QCOMPARE(parseLyrics("just\nplain").activeRange(10), std::nullopt);
    QCOMPARE(ParsedLyrics{}.activeRange(0), std::nullopt);
  }

  void activeRangeAgreesWithAScanOnLongLyrics() {
    QString text;
    for (int i = 0; i < 3000; ++i)
      text += QStringLiteral("[%1:%2.00]line %3\n").arg(i / 30).arg(i * 2 % 60, 2, 10, QChar('0')).arg(i);
    const ParsedLyrics p = parseLyrics(text);
    QVERIFY(p.synced);
    for (double position = 0; position < 6100; position += 0.7) {
      // A plain scan serves as the reference: the last line whose time is not after the position.
      // All times differ here, so comparing the end of the range is enough.
      int last = -1;
      for (int i = 0; i < p.lines.size(); ++i)
        if (*p.lines[i].time <= position) last = i;
      const auto range = p.activeRange(position);
      QCOMPARE(range ? range->last : -1, last);
    }
  }

  // Texts from files and the web are bounded: a flood of lines or of repeated stamps is cut, and
  // the parse stays fast enough for the UI thread (the limits are checked, not the time).
  void hugeTextsAreCapped() {
    QString lines;
    for (int i = 0; i < qlm::kMaxLyricsLines + 5000; ++i) lines += "x\n";
    QCOMPARE(parseLyrics(lines).lines.size(), qlm::kMaxLyricsLines);

    // The first line gives a second time, without which the repeated stamp would not count as
    // synced. The cap must hold for the lines that stamps produce, not only for line breaks, since
    // one line of text here asks for 100000.
    QString stamps = "[00:01]a\n";
    for (int i = 0; i < 100000; ++i) stamps += "[00:02]";
    stamps += "chorus";
    const ParsedLyrics repeated = parseLyrics(stamps);
    QVERIFY(repeated.synced);
    QCOMPARE(repeated.lines.size(), qlm::kMaxLyricsLines);

    // The letters use up the whole character limit, so neither stamped line is read and one plain
    // line remains.
    const QString flood = QString(qlm::kMaxLyricsChars, QChar('a')) + "\n[00:01]b\n[00:02]c";
    const ParsedLyrics cut = parseLyrics(flood);
    QVERIFY(!cut.synced);  // the stamps lie beyond the characters that are read
    QCOMPARE(cut.lines.size(), 1);
  }

  void stripsTimestamps_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two stamps and a word") << "[00:01.00][00:05.00] word"
                                           << "word";
    // Unlike parseLyrics, stripping leaves metadata lines in place.
    QTest::newRow("metadata stays") << "[ar:Someone]"
                                    << "[ar:Someone]";
    QTest::newRow("only leading stamps go") << "[00:01]a [00:02] b"
                                            << "a [00:02] b";
    // The parser refuses 75 seconds as a stamp, but here anything shaped like one at the start of
    // a line is removed.
    QTest::newRow("seconds above 59 count here") << "[00:75.00]x"
                                                 << "x";
    // Each line is trimmed and \r\n becomes \n, but empty lines are kept so that the text keeps
    // its verses.
    QTest::newRow("word timings go, empty lines stay") << "[00:01]a <00:01.50>b\r\n\r\n  c  "
                                                       << "a b\n\nc";
  }
  void stripsTimestamps() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(qlm::stripLrcTimestamps(text), expected);
  }

  void writingDirection_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");  // 1 true, 0 false, -1 none
    QTest::newRow("Hebrew") << "\u05E9\u05DC\u05D5\u05DD" << 1;
    QTest::newRow("Arabic after digits and punctuation") << "12. \"\u0645\u0631\u062D\u0628\u0627" << 1;
    // Presentation forms lie in a block far from the basic Arabic letters, so a check of the basic
    // block alone would miss this one.
    QTest::newRow("Arabic presentation form") << "\uFEB7" << 1;
    QTest::newRow("Latin") << "Hello \u05E9" << 0;
    // This letter takes two UTF-16 units. It has to be read as one code point: skipping the halves
    // would let the Hebrew letter after it decide.
    QTest::newRow("a letter beyond the BMP") << QString::fromUcs4(U"\U0001D400 \u05E9") << 0;
    QTest::newRow("digits and punctuation only") << "12:30 - !" << -1;
    QTest::newRow("empty") << "" << -1;
  }
  void writingDirection() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    const auto rtl = qlm::isRightToLeft(text);
    // Folds the optional into one number for the table, with -1 for a text that has no letter to
    // decide by.
    QCOMPARE(rtl ? int(*rtl) : -1, expected);
  }
};

QTEST_GUILESS_MAIN(LrcParserTest)
#include "lrc_parser_test.moc"

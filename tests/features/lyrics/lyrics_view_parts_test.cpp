// The pieces the lyrics panel and its sheets are drawn from: the offset text, the version rows,
// the edge fade, the list of lines with its active rows, the active range that follows playback,
// and when the synced view scrolls by itself.

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

#include "core/lyrics/lrc_parser.h"
#include "features/lyrics/lrclib_record_rows.h"
#include "features/lyrics/lyric_lines_model.h"
#include "features/lyrics/lyrics_active_range.h"
#include "features/lyrics/lyrics_panel_model.h"
#include "features/lyrics/lyrics_scroll_follower.h"
#include "features/lyrics/lyrics_texts.h"
#include "lyrics_rig.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

LrclibRecord record(std::optional<QString> name, std::optional<QString> artist, std::optional<QString> album,
                    std::optional<double> duration, bool synced) {
  LrclibRecord r;
  r.id = 1;
  r.trackName = std::move(name);
  r.artistName = std::move(artist);
  r.albumName = std::move(album);
  r.duration = duration;
  if (synced)
    r.syncedLyrics = "[00:01]a\n[00:02]b";
  else
    r.plainLyrics = "words";
  return r;
}

}  // namespace

class LyricsViewPartsTest : public QObject {
  Q_OBJECT

 private slots:
  void offsetTexts_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64(0) << "On time";
    QTest::newRow("earliest") << qint64(30'000) << "Lyrics 30.0 s earlier";
    QTest::newRow("half later") << qint64(-500) << "Lyrics 0.5 s later";
    QTest::newRow("tenths") << qint64(1'200) << "Lyrics 1.2 s earlier";
  }
  void offsetTexts() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(formatLyricsOffset(ms), text);
  }

  void versionRowsShowLengthTimingAndNames() {
    const QList<LrclibRecord> records{
        record("Song", "Band", "Album", 212, true),            // 3:32 against a file of 3:30: fits
        record("  ", std::nullopt, std::nullopt, 220, false),  // 3:40 does not; no name: a dash
        record("Other", std::nullopt, "Live", std::nullopt, true),
    };
    const QVariantList rows = lrclibRecordRows(records, 210);
    const auto row = [&](int i) { return rows[i].toMap(); };
    QCOMPARE(row(0).value("title").toString(), QString("Song"));
    QCOMPARE(row(0).value("subtitle").toString(), QString("Band · Album"));
    QCOMPARE(row(0).value("duration").toString(), QString("3:32"));
    QVERIFY(row(0).value("durationFits").toBool());
    QCOMPARE(row(0).value("badge").toString(), QString("Timed"));
    QCOMPARE(row(1).value("title").toString(), QString("\u2014"));
    QCOMPARE(row(1).value("subtitle").toString(), QString());
    QVERIFY(!row(1).value("durationFits").toBool());
    QCOMPARE(row(1).value("badge").toString(), QString("Text only"));
    QCOMPARE(row(2).value("subtitle").toString(), QString("Live"));
    QCOMPARE(row(2).value("duration").toString(), QString());
    // Without the file's length no version fits.
    QVERIFY(!lrclibRecordRows(records, 0)[0].toMap().value("durationFits").toBool());
  }

  void edgeFade_data() {
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("end");
    QTest::addColumn<double>("opacity");
    QTest::newRow("top edge") << 0.0 << 1.0 << 0.0;
    QTest::newRow("fading in") << 0.08 << 1.0 << 0.5;
    QTest::newRow("full") << 0.5 << 1.0 << 1.0;
    QTest::newRow("last tenth") << 0.95 << 1.0 << 0.5;
    QTest::newRow("above the timing bar") << 0.67 << 0.72 << 0.5;
    QTest::newRow("behind the timing bar") << 0.8 << 0.72 << 0.0;
  }
  void edgeFade() {
    QFETCH(double, fraction);
    QFETCH(double, end);
    QFETCH(double, opacity);
    QVERIFY(qAbs(LyricsPanelModel::edgeOpacity(fraction, end) - opacity) < 1e-9);
  }

  void linesMarkTheirDirectionPausesAndActiveRows() {
    LyricLinesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setLines(parseLyrics("[00:01.00]Hello\n[00:02.00]שלום\n[00:03.00]\n[00:12.34]end"));
    QCOMPARE(model.rowCount(), 4);
    const auto value = [&](int row, int role) { return model.data(model.index(row), role); };
    QVERIFY(!value(0, LyricLinesModel::RightToLeftRole).toBool());
    QVERIFY(value(1, LyricLinesModel::RightToLeftRole).toBool());
    QCOMPARE(value(2, LyricLinesModel::TextRole).toString(), QString("\u266A"));
    QCOMPARE(value(3, LyricLinesModel::TimeMsRole).toLongLong(), 12'340);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setActive(LyricRange{1, 1});
    QVERIFY(value(1, LyricLinesModel::ActiveRole).toBool());
    model.setActive(LyricRange{2, 2});
    QVERIFY(!value(1, LyricLinesModel::ActiveRole).toBool());
    QCOMPARE(changed.size(), 3);  // row 1 on, then row 1 off and row 2 on

    // A new offset keeps the rows (no reset); a blank plain line keeps its height with a blank.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.setLines(parseLyrics("[00:01.00]Hello\n[00:02.00]שלום\n[00:03.00]\n[00:12.34]end", 500));
    QCOMPARE(reset.size(), 0);
    QCOMPARE(value(3, LyricLinesModel::TimeMsRole).toLongLong(), 11'840);
    model.setLines(parseLyrics("one\n\ntwo"));
    QCOMPARE(reset.size(), 1);
    QCOMPARE(value(1, LyricLinesModel::TextRole).toString(), QString(" "));
    QVERIFY(value(1, LyricLinesModel::TimeMsRole).isNull());
  }

  void theActiveRangeFollowsPlaybackWithALead() {
    test::LyricsRig rig;
    rig.tags["/disk/a.mp3"] = "[00:01.00]one\n[00:02.00]two\n[00:02.00]two again\n[00:05.00]three";
    rig.play({test::lyricsItem("a")});
    rig.settle();
    qint64 position = 0;
    LyricsActiveRange range(*rig.controller, [&position] { return position; });
    QSignalSpy changes(&range, &LyricsActiveRange::rangeChanged);
    QVERIFY(!range.range());  // before the first line
    position = 1'900;         // 0.15 s ahead lights the pair at 2 s
    range.update();
    QCOMPARE(range.range(), std::optional(LyricRange{1, 2}));
    position = 2'500;
    range.update();
    QCOMPARE(changes.size(), 1);  // the same range is no change
    position = 60'000;
    range.update();
    QCOMPARE(range.range(), std::optional(LyricRange{3, 3}));

    // Plain lyrics have no active line.
    QVERIFY(test::runTask(rig.controller->saveText("just words")));
    QVERIFY(!range.range());
  }

  void theSyncedViewFollowsUnlessTheUserJustScrolled() {
    test::FakeClock clock;
    LyricsScrollFollower follower(clock);
    QSignalSpy centres(&follower, &LyricsScrollFollower::centreRequested);
    const auto last = [&] { return std::pair(centres.last().at(0).toInt(), centres.last().at(1).toBool()); };

    follower.linesShown();
    QCOMPARE(last(), std::pair(0, false));  // nothing active yet: line 0, at once
    follower.setActiveFirst(3);
    QCOMPARE(last(), std::pair(3, true));
    follower.setActiveFirst(3);
    QCOMPARE(centres.size(), 2);  // the same first line does not scroll

    follower.userScrolled();
    clock.advance(2'000);
    follower.setActiveFirst(4);
    QCOMPARE(centres.size(), 2);  // held
    clock.advance(1'000);
    QCOMPARE(centres.size(), 2);  // the hold ending does not move the view
    follower.setActiveFirst(5);
    QCOMPARE(last(), std::pair(5, true));
    follower.setActiveFirst(-1);
    QCOMPARE(last(), std::pair(0, true));  // before the first line again: back to line 0
  }
};

QTEST_GUILESS_MAIN(LyricsViewPartsTest)
#include "lyrics_view_parts_test.moc"

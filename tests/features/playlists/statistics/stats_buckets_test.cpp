// The calendar buckets of the statistics and the sums over them, in Europe/Berlin across both
// daylight-saving changes, and in a zone whose change skips local midnight.

#include <QTest>
#include <QTimeZone>

#include "features/playlists/statistics/stats_buckets.h"

using namespace qlm;

namespace {

// Checks how a period is cut into buckets and how records are summed into them. A period of n
// buckets has n + 1 edges, each bucket running from its own edge up to the next. The day period
// counts exact hours back from now, while the week, month and year follow the local calendar and
// end at the first midnight after today or after the current month. computeStats uses the same
// edges to build one value per bucket and the totals of the period, so the index of an edge is
// also the index of its bucket in a series.
const QTimeZone berlin("Europe/Berlin");

QDateTime at(const QTimeZone& zone, int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), zone);
}

QDateTime inBerlin(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return at(berlin, y, mo, d, h, mi, s);
}

qint64 secs(const QDateTime& t) { return t.toSecsSinceEpoch(); }

PlayRecord listen(const QDateTime& t, const QString& track, double seconds) {
  return {secs(t), track, seconds};
}

}  // namespace

class StatsBucketsTest : public QObject {
  Q_OBJECT

 private slots:
  // Without time zone data on the machine the zone would be invalid, and every later date in it
  // meaningless, so this is checked first.
  void initTestCase() { QVERIFY(berlin.isValid()); }

  void dayBucketsAreTheHoursBeforeNow() {
    const QDateTime now = inBerlin(2024, 6, 12, 14, 30, 15);
    const QList<QDateTime> edges = statsBucketEdges(StatsPeriod::day, now);
    QCOMPARE(edges.size(), 25);
    QCOMPARE(edges.first(), inBerlin(2024, 6, 11, 14, 30, 15));
    // Edge 23 opens the last bucket, the hour that ends now.
    QCOMPARE(edges[23], inBerlin(2024, 6, 12, 13, 30, 15));
    QCOMPARE(edges.last(), now);
  }

  void dayBucketsAcrossAChangeAreExactHours() {
    // The clocks went forward at 02:00 this morning: 24 real hours back is 13:30 local yesterday.
    const QDateTime now = inBerlin(2024, 3, 31, 14, 30);
    const QList<QDateTime> edges = statsBucketEdges(StatsPeriod::day, now);
    // In UTC both ends are at 12:30. Today that is 14:30 at two hours ahead, yesterday 13:30 at
    // one hour ahead.
    QCOMPARE(edges.first(), inBerlin(2024, 3, 30, 13, 30));
    for (int i = 1; i < edges.size(); ++i) QCOMPARE(secs(edges[i]) - secs(edges[i - 1]), 3600);
  }

  void calendarDaysFollowBothChanges_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("period");
    // The one day in the period that isn't 86400 seconds long. It is 23 hours in March, but 25 in
    // the October rows despite the column's name.
    QTest::addColumn<QDate>("shortDay");
    QTest::addColumn<qint64>("shortLength");
    QTest::newRow("week over spring forward")
        << inBerlin(2024, 4, 2, 12) << int(StatsPeriod::week) << QDate(2024, 3, 31) << qint64(23 * 3600);
    QTest::newRow("week over fall back")
        << inBerlin(2024, 10, 28, 9) << int(StatsPeriod::week) << QDate(2024, 10, 27) << qint64(25 * 3600);
    // One minute before midnight still belongs to 20 April, so the thirty days begin on 22 March
    // and take in the change.
    QTest::newRow("month over spring forward") << inBerlin(2024, 4, 20, 23, 59) << int(StatsPeriod::month)
                                               << QDate(2024, 3, 31) << qint64(23 * 3600);
    QTest::newRow("month over fall back") << inBerlin(2024, 11, 1, 0, 30) << int(StatsPeriod::month)
                                          << QDate(2024, 10, 27) << qint64(25 * 3600);
  }

  void calendarDaysFollowBothChanges() {
    QFETCH(QDateTime, now);
    QFETCH(int, period);
    QFETCH(QDate, shortDay);
    QFETCH(qint64, shortLength);
    const QList<QDateTime> edges = statsBucketEdges(StatsPeriod(period), now);
    const int days = period == int(StatsPeriod::week) ? 7 : 30;
    QCOMPARE(edges.size(), days + 1);
    // The last bucket is today as a whole: it opens at today's midnight and closes at tomorrow's,
    // even though now lies in between.
    QCOMPARE(edges[days - 1].date(), now.date());
    QCOMPARE(edges[days].date(), now.date().addDays(1));
    for (int i = 0; i < edges.size(); ++i) {
      QCOMPARE(edges[i].time(), QTime(0, 0));
      // For a week, i = 0 gives six days ago, i = 6 today and i = 7 tomorrow.
      QCOMPARE(edges[i].date(), now.date().addDays(i - days + 1));
      if (i == 0) continue;
      // Taken from epoch seconds, so the length is the time that really passed, not the difference
      // between two wall clocks.
      const qint64 length = secs(edges[i]) - secs(edges[i - 1]);
      QCOMPARE(length, edges[i - 1].date() == shortDay ? shortLength : qint64(86400));
    }
  }

  void weekOnAMondayStartsLastTuesday() {
    const QList<QDateTime> edges = statsBucketEdges(StatsPeriod::week, inBerlin(2024, 6, 10, 8));
    // The week is the seven days that end today, not a calendar week: from Monday the 10th, six
    // days back is Tuesday the 4th.
    QCOMPARE(edges.first(), inBerlin(2024, 6, 4));
    QCOMPARE(edges.first().date().dayOfWeek(), 2);
    QCOMPARE(edges[6], inBerlin(2024, 6, 10));
  }

  void yearInMarchRunsFromLastApril() {
    const QList<QDateTime> edges = statsBucketEdges(StatsPeriod::year, inBerlin(2024, 3, 15, 10));
    QCOMPARE(edges.size(), 13);
    // Twelve months including the current one: eleven back from March 2024 is April 2023, and the
    // closing edge is the first of next month.
    QCOMPARE(edges.first(), inBerlin(2023, 4, 1));
    QCOMPARE(edges[11], inBerlin(2024, 3, 1));
    QCOMPARE(edges.last(), inBerlin(2024, 4, 1));
  }

  void aDayWhoseMidnightIsSkippedStartsAtItsFirstInstant() {
    // In Santiago the clocks jumped from 24:00 on 2 September 2023 to 01:00 on the 3rd.
    const QTimeZone santiago("America/Santiago");
    QVERIFY(santiago.isValid());
    const QDateTime now = at(santiago, 2023, 9, 5, 12);
    const QList<QDateTime> edges = statsBucketEdges(StatsPeriod::week, now);
    // The week ending on 5 September starts on 30 August, which puts the 3rd at index 4.
    const QDateTime third = edges[4];
    QCOMPARE(third.date(), QDate(2023, 9, 3));
    QCOMPARE(third.time(), QTime(1, 0));
    // After the jump the zone is three hours behind UTC, so 01:00 local is 04:00 UTC.
    QCOMPARE(secs(third), secs(QDateTime(QDate(2023, 9, 3), QTime(4, 0), QTimeZone::utc())));
    QCOMPARE(secs(third) - secs(edges[3]), 86400);  // 2 September ran its 24 hours to the jump
    // The missing hour is taken from the 3rd, which starts at 01:00 and still ends at the next
    // midnight.
    QCOMPARE(secs(edges[5]) - secs(third), 23 * 3600);
    // A listen at 01:30 on the 3rd counts for the 3rd.
    const StatsResult r =
        computeStats({}, now, StatsPeriod::week, {listen(at(santiago, 2023, 9, 3, 1, 30), "a", 60)});
    QCOMPARE(r.totalSeries[4], 60.0);
  }

  void recordsFallIntoTheBucketThatBeginsAtOrBeforeThem() {
    const QDateTime now = inBerlin(2024, 6, 12, 14, 30, 15);
    const QList<QDateTime> edges = statsBucketEdges(StatsPeriod::day, now);
    // The durations all differ, and the two records that must be left out carry the largest, so a
    // record in the wrong bucket or wrongly counted shows in the sums.
    const QList<PlayRecord> records{
        listen(edges[0], "edge", 10),                  // first instant of the first bucket
        listen(edges[0].addSecs(-1), "before", 1000),  // just before the period
        listen(edges[5], "edge5", 20),                 // an edge opens its own bucket
        listen(edges[5].addSecs(-1), "end4", 30),      // the last second of the bucket before
        listen(now, "now", 40),                        // now is still in the last bucket
        listen(now.addSecs(1), "future", 2000),        // a clock set back: left out
    };
    const StatsResult r = computeStats({}, now, StatsPeriod::day, records);
    QCOMPARE(r.totalSeries[0], 10.0);
    QCOMPARE(r.totalSeries[4], 30.0);
    QCOMPARE(r.totalSeries[5], 20.0);
    QCOMPARE(r.totalSeries[23], 40.0);
    // 10 + 30 + 20 + 40, without the 1000 before the period and the 2000 after now.
    QCOMPARE(r.totalSeconds, 100.0);
    // The result lists only where buckets begin, so the closing edge is dropped.
    QCOMPARE(r.bucketStarts, edges.mid(0, 24));
  }

  void averagesCountEachTrackOncePerBucketAndPeriod() {
    // The week runs from 22 to 28 October, so the 27th is index 5 and the 28th index 6.
    const QDateTime now = inBerlin(2024, 10, 28, 20);  // the week holds the 25-hour day
    const QList<PlayRecord> records{
        listen(inBerlin(2024, 10, 27, 1), "a", 100),
        listen(inBerlin(2024, 10, 27, 2, 30), "a", 100),  // the repeated hour of the fall back
        listen(inBerlin(2024, 10, 27, 23, 59, 59), "a", 100),
        listen(inBerlin(2024, 10, 27, 12), "b", 50),
        listen(inBerlin(2024, 10, 28, 0), "b", 150),
    };
    const StatsResult r = computeStats({}, now, StatsPeriod::week, records);
    // Three listens of 100 to "a" and one of 50 to "b", from 01:00 to the last second of the long
    // day.
    QCOMPARE(r.totalSeries[5], 350.0);
    QCOMPARE(r.averageSeries[5], 175.0);  // 350 s over a and b
    QCOMPARE(r.averageSeries[6], 150.0);
    // A bucket without listens averages to 0 instead of dividing by zero tracks.
    QCOMPARE(r.averageSeries[0], 0.0);
    QCOMPARE(r.totalSeconds, 500.0);
    // "b" was played on both days but counts as one track for the period, so this is not the mean
    // of the bucket averages 175 and 150.
    QCOMPARE(r.averageSeconds, 250.0);  // 500 s over two tracks
  }

  void eventsSumPerKind() {
    const QDateTime now = inBerlin(2024, 3, 15, 10);
    // The year runs from 1 April 2023. The import of 31 March 2023 falls an hour before it, and
    // "relink" is a kind that goes into neither sum.
    const QList<EventRecord> events{
        {secs(inBerlin(2024, 3, 1)), "import", 250}, {secs(inBerlin(2024, 3, 2)), "import", 3},
        {secs(inBerlin(2023, 4, 30)), "remove", 7},  {secs(inBerlin(2024, 2, 29, 23)), "remove", 2},
        {secs(inBerlin(2024, 3, 3)), "relink", 99},  {secs(inBerlin(2023, 3, 31, 23)), "import", 1000},
    };
    const StatsResult r = computeStats(events, now, StatsPeriod::year, {});
    QCOMPARE(r.imported, 253);
    QCOMPARE(r.removed, 9);
    QCOMPARE(r.importedSeries[11], 253.0);
    QCOMPARE(r.removedSeries[0], 7.0);
    // February 2024 is ten months after April 2023, the first bucket.
    QCOMPARE(r.removedSeries[10], 2.0);
  }

  void nothingRecordedGivesZeros() {
    const StatsResult r = computeStats({}, inBerlin(2024, 1, 1), StatsPeriod::month, {});
    QCOMPARE(r.bucketStarts.size(), 30);
    QCOMPARE(r.totalSeconds, 0.0);
    QCOMPARE(r.averageSeconds, 0.0);
    QCOMPARE(r.totalSeries, QList<double>(30, 0.0));
    QCOMPARE(r.series(StatsMetric::total), QList<double>(30, 0.0));
    // With nothing to chart, a duration falls back to the smallest unit.
    QCOMPARE(r.unitOf(StatsMetric::total), std::optional(StatsUnit::seconds));
  }

  void durationSeriesAreChartedInTheirUnit_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("charted");
    QTest::newRow("over an hour") << 7200.0 << int(StatsUnit::hours) << 2.0;
    // The limits are exclusive: exactly 3600 s stays in minutes as 60, and exactly 60 s stays in
    // seconds. The larger unit starts only above them.
    QTest::newRow("exactly an hour") << 3600.0 << int(StatsUnit::minutes) << 60.0;
    QTest::newRow("over a minute") << 90.0 << int(StatsUnit::minutes) << 1.5;
    QTest::newRow("a minute") << 60.0 << int(StatsUnit::seconds) << 60.0;
  }

  void durationSeriesAreChartedInTheirUnit() {
    QFETCH(double, seconds);
    QFETCH(int, unit);
    QFETCH(double, charted);
    const QDateTime now = inBerlin(2024, 6, 12, 12);
    // A single listen at now lands in today's bucket, the last one, and is therefore also the
    // largest value, which decides the unit.
    const StatsResult r = computeStats({}, now, StatsPeriod::week, {listen(now, "a", seconds)});
    QCOMPARE(r.unitOf(StatsMetric::total), std::optional(StatsUnit(unit)));
    QCOMPARE(r.series(StatsMetric::total).last(), charted);
    // Counts of tracks carry no unit.
    QCOMPARE(r.unitOf(StatsMetric::imported), std::nullopt);
  }
};

QTEST_GUILESS_MAIN(StatsBucketsTest)
#include "stats_buckets_test.moc"

// The statistics' texts and axis: durations, which buckets are labelled and how, the nice axis and
// its labels.

#include <QTest>
#include <QTimeZone>
#include <limits>

#include "features/playlists/statistics/stats_buckets.h"
#include "features/playlists/statistics/stats_format.h"

using namespace qlm;

// Feeds fixed values to the functions that turn statistics into text and checks the exact result,
// mostly through tables of rows. One group covers durations, another the choice and wording of the
// labels under the buckets, and the last the scale of the value axis with its labels. The
// functions keep nothing between calls, so a row needs no setup beyond its own values.
class StatsFormatTest : public QObject {
  Q_OBJECT

 private slots:
  void durations_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0m0s";
    // The fraction is cut off, not rounded, so 59.99 never shows as a full minute.
    QTest::newRow("under a minute") << 59.99 << "0m59s";
    QTest::newRow("minutes") << 247.0 << "4m7s";
    // 3725 = 3600 + 2 * 60 + 5, with the .9 dropped.
    QTest::newRow("an hour and more") << 3725.9 << "1h2m5s";
    QTest::newRow("whole hours") << 7200.0 << "2h0m0s";
    QTest::newRow("negative") << -5.0 << "0m0s";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0m0s";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "0m0s";
    // Huge values are held at 10^15 seconds, which is 277777777777 hours and 2800 seconds more, or
    // 46m40s.
    QTest::newRow("beyond any integer") << 1e300 << "277777777777h46m40s";
  }

  void durations() {
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(formatStatDuration(seconds), text);
  }

  void labelledBuckets() {
    const auto shown = [](StatsPeriod period, int n) {
      QList<int> indexes;
      for (int i = 0; i < n; ++i)
        if (statsLabelShown(period, i)) indexes.append(i);
      return indexes;
    };
    // Every third hour, counted so that the newest bucket, 23, always has its label. The month and
    // the year label every second bucket and also end on the last.
    QCOMPARE(shown(StatsPeriod::day, 24), (QList<int>{2, 5, 8, 11, 14, 17, 20, 23}));
    QCOMPARE(shown(StatsPeriod::week, 7), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    QCOMPARE(shown(StatsPeriod::month, 30).size(), 15);
    QCOMPARE(shown(StatsPeriod::month, 30).last(), 29);
    QCOMPARE(shown(StatsPeriod::year, 12), (QList<int>{1, 3, 5, 7, 9, 11}));
  }

  void bucketLabels_data() {
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("label");
    QTest::newRow("hour") << int(StatsPeriod::day) << "en"
                          << "2PM";
    QTest::newRow("weekday") << int(StatsPeriod::week) << "en"
                             << "Wed";
    // The expected text is taken from QLocale, where day 3 is Wednesday, so the row doesn't depend
    // on the wording in the installed locale data.
    QTest::newRow("weekday pt_BR") << int(StatsPeriod::week) << "pt_BR"
                                   << QLocale("pt_BR").dayName(3, QLocale::ShortFormat);
    QTest::newRow("weekday de") << int(StatsPeriod::week) << "de"
                                << "Mi.";
    QTest::newRow("day") << int(StatsPeriod::month) << "en"
                         << "12";
    QTest::newRow("month") << int(StatsPeriod::year) << "en"
                           << "Jun";
    QTest::newRow("month fr") << int(StatsPeriod::year) << "fr"
                              << "juin";
    // An unknown locale name falls back to the application's default locale.
    QTest::newRow("no such locale") << int(StatsPeriod::week) << "xx"
                                    << QLocale().dayName(3, QLocale::ShortFormat);
  }

  void bucketLabels() {
    QFETCH(int, period);
    QFETCH(QString, locale);
    QFETCH(QString, label);
    const QDateTime start(QDate(2024, 6, 12), QTime(14, 30, 15), QTimeZone("Europe/Berlin"));  // a Wednesday
    QCOMPARE(statsBucketLabel(StatsPeriod(period), start, locale), label);
  }

  void hourLabelsRunOneToTwelve() {
    const QTimeZone berlin("Europe/Berlin");
    const auto label = [&](int hour) {
      // The five minutes past the hour must not show in the label.
      return statsBucketLabel(StatsPeriod::day, QDateTime(QDate(2024, 6, 12), QTime(hour, 5), berlin), "en");
    };
    // On the twelve-hour clock both midnight and noon are written as 12, so the hour modulo 12
    // alone would wrongly give 0.
    QCOMPARE(label(0), "12AM");
    QCOMPARE(label(9), "9AM");
    QCOMPARE(label(12), "12PM");
  }

  void niceAxes_data() {
    QTest::addColumn<double>("largest");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("step");
    QTest::newRow("zero") << 0.0 << 4.0 << 1.0;
    QTest::newRow("negative") << -3.0 << 4.0 << 1.0;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 4.0 << 1.0;
    // The axis has four steps, each 1, 2 or 5 times a power of ten in these rows. Here 4 / 4 = 1
    // fits exactly and the top equals the largest value.
    QTest::newRow("four") << 4.0 << 4.0 << 1.0;
    QTest::newRow("seven") << 7.0 << 8.0 << 2.0;
    // 100 / 4 = 25 is more than 20, so the step goes up to 50 and the top to 200.
    QTest::newRow("hundred") << 100.0 << 200.0 << 50.0;
    QTest::newRow("250 imports") << 250.0 << 400.0 << 100.0;
    QTest::newRow("half") << 0.5 << 0.8 << 0.2;
    // 40.1 / 4 is just over 10, which is enough to move the step from 10 to 20.
    QTest::newRow("just above a step") << 40.1 << 80.0 << 20.0;
  }

  void niceAxes() {
    QFETCH(double, largest);
    QFETCH(double, top);
    QFETCH(double, step);
    const NiceAxis axis = niceAxis(largest);
    // QCOMPARE allows a tiny difference between doubles, which tops such as 0.8 may need when they
    // are computed from a step.
    QCOMPARE(axis.top, top);
    QCOMPARE(axis.step, step);
    // The comparison is false for zero, negative and NaN input, where there is no value for the
    // axis to cover.
    if (largest > 0) QVERIFY(axis.top >= largest);
  }

  void axisLabels_data() {
    QTest::addColumn<int>("unit");  // -1: none
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("label");
    // One decimal is kept, and the half is rounded up.
    QTest::newRow("minutes") << int(StatsUnit::minutes) << 12.25 << "12.3m";
    QTest::newRow("whole count") << -1 << 3.0 << "3";
    QTest::newRow("fraction") << -1 << 0.5 << "0.5";
    // 1.96 rounds to 2.0, and a zero decimal is then dropped.
    QTest::newRow("nearly whole") << int(StatsUnit::hours) << 1.96 << "2h";
    QTest::newRow("a floating step") << int(StatsUnit::seconds) << 0.6000000000000001 << "0.6s";
    QTest::newRow("zero") << int(StatsUnit::seconds) << 0.0 << "0s";
  }

  void axisLabels() {
    QFETCH(int, unit);
    QFETCH(double, value);
    QFETCH(QString, label);
    const std::optional<StatsUnit> u = unit < 0 ? std::nullopt : std::optional(StatsUnit(unit));
    QCOMPARE(axisLabel(u, value), label);
  }
};

QTEST_GUILESS_MAIN(StatsFormatTest)
#include "stats_format_test.moc"

// What the statistics screen shows: the tiles and the charted series for a fixed "now", and how
// they follow new records and a change of metric.

#include <QTest>
#include <QTimeZone>

#include "core/db/library_event_queries.h"
#include "core/db/play_stat_queries.h"
#include "core/db/record_values.h"
#include "features/playlists/statistics/statistics_state.h"
#include "features/playlists/statistics/stats_format.h"
#include "support/fake_clock.h"
#include "support/library_fixture.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// Runs the state behind the statistics screen on a temporary library and a clock that stands
// still, both put into a provider container in place of the usual ones. Records are written either
// before the state is built, to check its first reading, or afterwards, to check that it follows
// them. The texts, the series and its unit are then read back as the screen would get them.
constexpr qint64 kNowMs = 1'700'000'000'000;

struct Screen {
  Screen() {
    c.override(realmProvider, lib.db);
    c.override(statsClockProvider, std::make_shared<StatsClock>(clock, QTimeZone("Europe/Berlin")));
  }
  void addEvent(const QString& kind, qint64 count, qint64 at) {
    lib.db->write("event", [&] {
      library_event_queries::insert(lib.db->connection(), LibraryEvent{newRecordId(), kind, at, count});
    });
  }
  void addListen(const QString& track, double seconds, qint64 at) {
    lib.db->write("listen", [&] {
      play_stat_queries::insert(
          lib.db->connection(),
          PlayStat{.id = newRecordId(), .trackId = track, .playedAt = at, .playedSec = seconds});
    });
  }
  // The container is declared last, so it is destroyed first, while the library and the clock it
  // was given still exist.
  TempLibrary lib;
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(kNowMs);
  ProviderContainer c;
};

// Starts from 0, so an empty series gives 0 as well.
double largest(const QVariantList& series) {
  double top = 0;
  for (const QVariant& v : series) top = std::max(top, v.toDouble());
  return top;
}

}  // namespace

class StatisticsStateTest : public QObject {
  Q_OBJECT

 private slots:
  void aFreshLibraryShowsZeroesAndAFlatChart() {
    Screen s;
    StatisticsState state(s.c);
    QCOMPARE(state.importedText(), "0");
    QCOMPARE(state.removedText(), "0");
    QCOMPARE(state.averageText(), "0m0s");
    QCOMPARE(state.totalText(), "0m0s");
    QCOMPARE(state.series().size(), 24);
    QCOMPARE(largest(state.series()), 0.0);
    // -1 means no unit: the metric shown at first is a count of imports. A duration has a unit
    // even when all its values are zero.
    QCOMPARE(state.unit(), -1);
    state.setMetric(int(StatsMetric::total));
    QCOMPARE(state.unit(), int(StatsUnit::seconds));
  }

  void todaysImportsFillTheNewestBucket() {
    Screen s;
    // A minute before now lies in the last of the 24 hourly buckets.
    s.addEvent("import", 250, kNowMs / 1000 - 60);
    StatisticsState state(s.c);
    QCOMPARE(state.importedText(), "250");
    QCOMPARE(state.series().last().toDouble(), 250.0);
    // Four steps of 50 would reach only 200, so the step is 100 and the top 400.
    QCOMPARE(niceAxis(largest(state.series())), (NiceAxis{400, 100}));
  }

  void newListensAndTheMetricChangeTheChart() {
    Screen s;
    StatisticsState state(s.c);
    state.setMetric(int(StatsMetric::total));
    s.addListen("a", 2 * 3600, kNowMs / 1000 - 100);
    // The new record reaches the state through the event loop, so the text is polled until it
    // changes.
    QTRY_COMPARE(state.totalText(), "2h0m0s");
    QCOMPARE(state.unit(), int(StatsUnit::hours));
    // The 7200 seconds are charted in the series' unit, 7200 / 3600 = 2 hours.
    QCOMPARE(state.series().last().toDouble(), 2.0);
    state.setPeriod(int(StatsPeriod::week));
    QCOMPARE(state.series().size(), 7);
    QCOMPARE(state.labels().size(), 7);
    QVERIFY(!state.labels().last().isEmpty());
  }
};

QTEST_GUILESS_MAIN(StatisticsStateTest)
#include "statistics_state_test.moc"

/*
 * Checks one pure function that decides whether a crossfade may begin at a given playback
 * position. Each row breaks or just meets a limit on the time left, the setting or a track's
 * length, with one microsecond separating the closest cases.
 */
#include <QtTest>

#include "core/playback/crossfade_rule.h"

using namespace std::chrono_literals;
using qlm::Micros;

Q_DECLARE_METATYPE(std::optional<Micros>)

class CrossfadeRuleTest : public QObject {
  Q_OBJECT
 private slots:
  void startRule_data() {
    QTest::addColumn<Micros>("duration");
    QTest::addColumn<std::optional<Micros>>("next");
    QTest::addColumn<Micros>("position");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("starts");
    const std::optional<Micros> threeMinutes = Micros{180s};
    // 240 s less 234.1 s leaves 5.9 s, below the setting of 6. The next row leaves exactly 6 s and
    // is refused, so the comparison is strict.
    QTest::newRow("inside the last 6 s") << Micros{240s} << threeMinutes << Micros{234'100'000} << 6 << true;
    QTest::newRow("exactly 6 s left") << Micros{240s} << threeMinutes << Micros{234s} << 6 << false;
    QTest::newRow("crossfade off") << Micros{240s} << threeMinutes << Micros{238s} << 0 << false;
    // The 1 s left is below the setting of 2, so it is the track's own length that refuses the
    // fade.
    QTest::newRow("current of 5 s") << Micros{5s} << threeMinutes << Micros{4s} << 2 << false;
    QTest::newRow("setting not below the track") << Micros{6s} << threeMinutes << Micros{5s} << 6 << false;
    // Half a second is the least time a fade may have, and it still counts. One microsecond less,
    // in the next row, does not.
    QTest::newRow("half a second left") << Micros{240s} << threeMinutes << Micros{239'500'000} << 6 << true;
    QTest::newRow("less than half a second")
        << Micros{240s} << threeMinutes << Micros{239'500'001} << 6 << false;
    QTest::newRow("next of 4 s") << Micros{240s} << std::optional<Micros>(4s) << Micros{236s} << 6 << false;
    // Just 2 s are left, far less than the next track's 5, so this row shows a minimum length that
    // 5 s itself does not meet.
    QTest::newRow("next of exactly 5 s")
        << Micros{240s} << std::optional<Micros>(5s) << Micros{238s} << 6 << false;
    // 5.6 s are left but the next track lasts 5.5 s, so it would end before the fade did. Equal
    // lengths are refused too, and 5.499999 s left is accepted.
    QTest::newRow("next shorter than what is left")
        << Micros{240s} << std::optional<Micros>(Micros{5'500'000}) << Micros{234'400'000} << 6 << false;
    QTest::newRow("time left equals the next track's length")
        << Micros{240s} << std::optional<Micros>(Micros{5'500'000}) << Micros{234'500'000} << 6 << false;
    QTest::newRow("time left just under the next track's length")
        << Micros{240s} << std::optional<Micros>(Micros{5'500'000}) << Micros{234'500'001} << 6 << true;
    // An unknown length skips both checks on the next track instead of blocking the fade.
    QTest::newRow("next not measured")
        << Micros{240s} << std::optional<Micros>() << Micros{236s} << 6 << true;
  }
  void startRule() {
    QFETCH(Micros, duration);
    QFETCH(std::optional<Micros>, next);
    QFETCH(Micros, position);
    QFETCH(int, seconds);
    QFETCH(bool, starts);
    QCOMPARE(qlm::shouldStartCrossfade(duration, next, position, seconds), starts);
  }
};

QTEST_GUILESS_MAIN(CrossfadeRuleTest)
#include "crossfade_rule_test.moc"

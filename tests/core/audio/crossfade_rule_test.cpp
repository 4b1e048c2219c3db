/*
 * Pins down when a crossfade may start, then the amplitudes, fade length and engine volume it
 * uses. The start rule is a table: each row gives the track's length, the next one's if known, the
 * position and the setting in seconds, and startRule compares the answer for that row. Rows come
 * in pairs around a limit, often one microsecond apart, so moving a limit or swapping < for <=
 * fails a named row.
 */
#include <QtTest>
#include <cmath>

#include "core/audio/crossfade_rule.h"
#include "core/audio/volume_curve.h"

using namespace std::chrono_literals;
using qlm::Micros;

// Table columns store their values by Qt meta type, so the optional used for "next" is declared as
// one, at global scope as the macro requires.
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
    QTest::newRow("inside the last 6 s") << Micros{240s} << threeMinutes << Micros{234'100'000} << 6 << true;
    QTest::newRow("exactly 6 s left") << Micros{240s} << threeMinutes << Micros{234s} << 6 << false;
    QTest::newRow("crossfade off") << Micros{240s} << threeMinutes << Micros{238s} << 0 << false;
    // One second is left and the setting is 2, so only the track's own length of 5 s forbids the
    // fade.
    QTest::newRow("current of 5 s") << Micros{5s} << threeMinutes << Micros{4s} << 2 << false;
    QTest::newRow("setting not below the track") << Micros{6s} << threeMinutes << Micros{5s} << 6 << false;
    QTest::newRow("half a second left") << Micros{240s} << threeMinutes << Micros{239'500'000} << 6 << true;
    // 499,999 microseconds are left, one below the shortest remainder that still starts a fade.
    QTest::newRow("less than half a second")
        << Micros{240s} << threeMinutes << Micros{239'500'001} << 6 << false;
    QTest::newRow("next of 4 s") << Micros{240s} << std::optional<Micros>(4s) << Micros{236s} << 6 << false;
    // Only 2 s are left, well within the next track, so it is the next track's length of 5 s that
    // forbids the fade.
    QTest::newRow("next of exactly 5 s")
        << Micros{240s} << std::optional<Micros>(5s) << Micros{238s} << 6 << false;
    QTest::newRow("next shorter than what is left")
        << Micros{240s} << std::optional<Micros>(Micros{5'500'000}) << Micros{234'400'000} << 6 << false;
    QTest::newRow("time left equals the next track's length")
        << Micros{240s} << std::optional<Micros>(Micros{5'500'000}) << Micros{234'500'000} << 6 << false;
    // 5.499999 s are left against a next track of 5.5 s: the time left must be strictly shorter.
    QTest::newRow("time left just under the next track's length")
        << Micros{240s} << std::optional<Micros>(Micros{5'500'000}) << Micros{234'500'001} << 6 << true;
    // An unknown length blocks nothing; the other conditions decide alone.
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

  // Progress outside 0..1 (a late tick, a clock that jumped) holds the end values rather than
  // swinging the curves back.
  void amplitudesFollowTheEqualPowerCurves_data() {
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("outgoing");
    QTest::addColumn<double>("incoming");
    QTest::newRow("before the start") << -0.5 << 1.0 << 0.0;
    QTest::newRow("start") << 0.0 << 1.0 << 0.0;
    QTest::newRow("a quarter") << 0.25 << 0.92387953251128674 << 0.38268343236508978;
    QTest::newRow("middle") << 0.5 << 0.70710678118654752 << 0.70710678118654752;
    QTest::newRow("end") << 1.0 << 0.0 << 1.0;
    QTest::newRow("past the end") << 1.7 << 0.0 << 1.0;
    QTest::newRow("far past the end") << 3.0 << 0.0 << 1.0;
  }
  void amplitudesFollowTheEqualPowerCurves() {
    QFETCH(double, progress);
    QFETCH(double, outgoing);
    QFETCH(double, incoming);
    const auto [out, in] = qlm::crossfadeAmplitudes(progress);
    // The tolerance is absolute because a relative one fails near zero: cos(pi/2) in doubles is
    // about 6e-17, not 0.
    QVERIFY2(std::abs(out - outgoing) < 1e-12, qPrintable(QString("outgoing %1").arg(out, 0, 'g', 17)));
    QVERIFY2(std::abs(in - incoming) < 1e-12, qPrintable(QString("incoming %1").arg(in, 0, 'g', 17)));
  }

  void fadeLengthIsClamped() {
    // An empty fade still counts as 1 ms, never 0.
    QCOMPARE(qlm::fadeTotalMs(Micros{0}), qint64(1));
    QCOMPARE(qlm::fadeTotalMs(Micros{5'999'999}), qint64(5999));
    // 10,000 hours are 36,000,000,000 ms, far above the cap of 1,073,741,824.
    QCOMPARE(qlm::fadeTotalMs(Micros{std::chrono::hours(10'000)}), qint64(1) << 30);
  }

  void engineVolumeCurve() {
    QVERIFY(std::abs(qlm::engineVolume(100, -6, 1) - 79.43) < 0.01);
    // +24 dB is an amplitude of 15.85, whose cube root times 100 is 251.19.
    QVERIFY(std::abs(qlm::engineVolume(100, 24, 1) - 251.19) < 0.01);
    QCOMPARE(qlm::engineVolume(100, 24, 100), qlm::engineVolume(100, 24, 1));  // capped at +24 dB
    QCOMPARE(qlm::engineVolume(0, 0, 1), 0.0);
    // A fade factor scales the output amplitude linearly: (volume/100)^3 is proportional to it.
    const double half = qlm::engineVolume(80, 0, 0.5), full = qlm::engineVolume(80, 0, 1);
    QVERIFY(std::abs(std::pow(half / full, 3) - 0.5) < 1e-12);
  }
};

QTEST_GUILESS_MAIN(CrossfadeRuleTest)
#include "crossfade_rule_test.moc"

/*
 * Checks the arithmetic behind a crossfade through plain function calls, with no audio engine
 * involved: the amplitudes at a given progress, the fade length in milliseconds and the engine
 * volume. QtTest runs each private slot as a test, except that the one ending in _data fills a
 * table and its namesake then runs once per row. The tests share no state, so their order does not
 * matter.
 */
#include <QtTest>
#include <cmath>

#include "core/audio/crossfade_curve.h"
#include "core/audio/volume_curve.h"

using qlm::Micros;

class CrossfadeCurveTest : public QObject {
  Q_OBJECT
 private slots:
  // Progress outside 0..1 (a late tick, a clock that jumped) holds the end values rather than
  // swinging the curves back.
  void amplitudesFollowTheEqualPowerCurves_data() {
    QTest::addColumn<double>("progress");
    QTest::addColumn<double>("outgoing");
    QTest::addColumn<double>("incoming");
    QTest::newRow("before the start") << -0.5 << 1.0 << 0.0;
    QTest::newRow("start") << 0.0 << 1.0 << 0.0;
    // A quarter of the way is the angle pi/8: cos gives 0.924 and sin 0.383, and their squares add
    // up to 1.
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
    QVERIFY2(std::abs(out - outgoing) < 1e-12, qPrintable(QString("outgoing %1").arg(out, 0, 'g', 17)));
    QVERIFY2(std::abs(in - incoming) < 1e-12, qPrintable(QString("incoming %1").arg(in, 0, 'g', 17)));
  }

  void fadeLengthIsClamped() {
    QCOMPARE(qlm::fadeTotalMs(Micros{0}), qint64(1));
    // Part milliseconds are cut off, not rounded: 5999.999 ms becomes 5999.
    QCOMPARE(qlm::fadeTotalMs(Micros{5'999'999}), qint64(5999));
    QCOMPARE(qlm::fadeTotalMs(Micros{std::chrono::hours(10'000)}), qint64(1) << 30);
  }

  void engineVolumeCurve() {
    // -6 dB is an amplitude of 0.501, whose cube root times 100 is 79.43.
    QVERIFY(std::abs(qlm::engineVolume(100, -6, 1) - 79.43) < 0.01);
    QVERIFY(std::abs(qlm::engineVolume(100, 24, 1) - 251.19) < 0.01);
    QCOMPARE(qlm::engineVolume(100, 24, 100), qlm::engineVolume(100, 24, 1));  // capped at +24 dB
    QCOMPARE(qlm::engineVolume(0, 0, 1), 0.0);
    // A fade factor scales the output amplitude linearly: (volume/100)^3 is proportional to it.
    const double half = qlm::engineVolume(80, 0, 0.5), full = qlm::engineVolume(80, 0, 1);
    QVERIFY(std::abs(std::pow(half / full, 3) - 0.5) < 1e-12);
  }
};

QTEST_GUILESS_MAIN(CrossfadeCurveTest)
#include "crossfade_curve_test.moc"

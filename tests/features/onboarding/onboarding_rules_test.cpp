// The staged entrance of the onboarding pages and the personalize page's height rule.

#include <QtTest>

#include "features/onboarding/onboarding_rules.h"

using namespace qlm;

namespace {
// The clock's reading s seconds into its 1.15 s run.
double at(double seconds) { return seconds / 1.15; }
}  // namespace

// The rules take the clock as a fraction of the whole run, from 0 to 1, but the delay in seconds.
// The rows therefore pass each moment through at(), while delays are given as they are.
class OnboardingRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void revealRunsOverItsOwnStretch_data() {
    QTest::addColumn<double>("clock");
    QTest::addColumn<double>("delay");
    QTest::addColumn<double>("progress");
    QTest::newRow("before the delay") << at(0.29) << 0.30 << 0.0;
    QTest::newRow("at the delay") << at(0.30) << 0.30 << 0.0;
    QTest::newRow("done 0.55 s later") << at(0.85) << 0.30 << 1.0;
    // The largest delay used here, 0.54 s, plus the 0.55 s fade ends at 1.09 s, inside the 1.15 s
    // run.
    QTest::newRow("the last element is in place by 1.09 s") << at(1.09) << 0.54 << 1.0;
    QTest::newRow("first element, clock done") << 1.0 << 0.0 << 1.0;
    // 0.275 s is half of the 0.55 s fade, and the cubic ease-out gives 1 - (1 - 0.5)^3 = 0.875.
    QTest::newRow("halfway is past half (ease-out)") << at(0.275) << 0.0 << 0.875;
  }
  void revealRunsOverItsOwnStretch() {
    QFETCH(double, clock);
    QFETCH(double, delay);
    QFETCH(double, progress);
    // An absolute tolerance, because dividing by 1.15 can leave a tiny remainder where 0 is
    // expected, and QCOMPARE's relative comparison would reject that.
    QVERIFY2(qAbs(OnboardingRules::revealProgress(clock, delay, false) - progress) < 1e-3,
             qPrintable(QString::number(OnboardingRules::revealProgress(clock, delay, false))));
  }

  void elementsRiseEighteenPixels() {
    // Takes the eased progress, not the clock: 18 x (1 - 0.5) = 9.
    QCOMPARE(OnboardingRules::revealOffset(0, false), 18.0);
    QCOMPARE(OnboardingRules::revealOffset(0.5, false), 9.0);
    QCOMPARE(OnboardingRules::revealOffset(1, false), 0.0);
  }

  // With reduced animations every element fades in together in the first 0.55 s, in place.
  void reducedMotionFadesEverythingTogether() {
    // If the delay still counted, the element at 0.54 s would stand at 0 when sampled at 0.275 s.
    for (const double delay : {0.0, 0.15, 0.54}) {
      QCOMPARE(OnboardingRules::revealProgress(at(0.275), delay, true),
               OnboardingRules::revealProgress(at(0.275), 0.0, false));
      QCOMPARE(OnboardingRules::revealProgress(at(0.55), delay, true), 1.0);
    }
    QCOMPARE(OnboardingRules::revealOffset(0, true), 0.0);
  }

  void personalizePageFitsByTextScale_data() {
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("fits");
    QTest::newRow("default, tall") << 700.0 << 16.0 / 17 << true;
    // The needed height grows with the text scale, and reaching it exactly is enough. At 16/17 it
    // is 700 x 16 / 17, about 658.8, so 658 fails. At 19/17 it is about 782, so 700 fails, and at
    // 14/17 about 576, so 600 fits.
    QTest::newRow("default, just enough") << 700 * 16.0 / 17 << 16.0 / 17 << true;
    QTest::newRow("default, too low") << 658.0 << 16.0 / 17 << false;
    QTest::newRow("larger, 700 is too low") << 700.0 << 19.0 / 17 << false;
    QTest::newRow("smaller, 600 fits") << 600.0 << 14.0 / 17 << true;
  }
  void personalizePageFitsByTextScale() {
    QFETCH(double, height);
    QFETCH(double, scale);
    QFETCH(bool, fits);
    QCOMPARE(OnboardingRules::personalizeFits(height, scale), fits);
  }
};

QTEST_GUILESS_MAIN(OnboardingRulesTest)
#include "onboarding_rules_test.moc"

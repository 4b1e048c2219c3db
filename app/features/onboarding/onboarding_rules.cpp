/*
 * Computes entrance fades, rises and the height test as pure functions of their arguments.
 */
#include "features/onboarding/onboarding_rules.h"

#include <QEasingCurve>
#include <algorithm>

namespace qlm {

double OnboardingRules::revealProgress(double clock, double delaySeconds, bool reducedMotion) {
  // Seconds become fractions of the page clock: a delay of 0.23 s starts at 0.2 and lasts about
  // 0.478, so clock 0.439 is halfway, which the curve lifts to about 0.875.
  const double start = (reducedMotion ? 0.0 : std::max(0.0, delaySeconds)) / kClockSeconds;
  const double length = kRevealSeconds / kClockSeconds;
  const double linear = std::clamp((clock - start) / length, 0.0, 1.0);
  static const QEasingCurve easeOut(QEasingCurve::OutCubic);
  return easeOut.valueForProgress(linear);
}

double OnboardingRules::revealOffset(double progress, bool reducedMotion) {
  return reducedMotion ? 0.0 : kRiseDistance * (1.0 - std::clamp(progress, 0.0, 1.0));
}

bool OnboardingRules::personalizeFits(double height, double textScale) {
  return height >= kPersonalizeMinHeight * textScale;
}

}  // namespace qlm

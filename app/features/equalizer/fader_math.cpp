/*
 * Converts between a fader's vertical position and its gain, with +kLimit at the top and -kLimit
 * at the bottom.
 */
#include "features/equalizer/fader_math.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace qlm {

double FaderMath::snap(double gain) {
  // NaN would pass through the clamp unchanged.
  if (!std::isfinite(gain)) return 0;
  const double clamped = std::clamp(gain, -kLimit, kLimit);
  // Rounding to a step can overshoot the limit, hence the second clamp.
  return std::clamp(std::round(clamped / kStep) * kStep, -kLimit, kLimit);
}

double FaderMath::gainAt(double y, double height) {
  const double travel = height - 2 * kMargin;
  if (travel <= 0) return 0;
  const double fraction = std::clamp((y - kMargin) / travel, 0.0, 1.0);
  return snap((1 - fraction) * 2 * kLimit - kLimit);
}

double FaderMath::capY(double gain, double height) {
  return kMargin + (height - 2 * kMargin) * (1 - (std::clamp(gain, -kLimit, kLimit) + kLimit) / (2 * kLimit));
}

QString FaderMath::gainText(double gain) {
  const QString text = QString::number(gain, 'f', 1);
  // A gain of -0.04 rounds to "-0.0"; the sign is dropped.
  return text == QLatin1String("-0.0") ? QStringLiteral("0.0") : text;
}

}  // namespace qlm

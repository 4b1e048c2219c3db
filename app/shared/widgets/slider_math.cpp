/*
 * Turns pointer positions, arrow keys and wheel turns into slider values, and values back into
 * positions. Nudges and pointer positions both end in snap, which keeps them within min..max;
 * positionOf only clamps, without snapping.
 */
#include "shared/widgets/slider_math.h"

#include <Qt>
#include <algorithm>
#include <cmath>

namespace qlm {

double SliderMath::snap(double value, double min, double max, double step) {
  // The negated test also catches a NaN bound, and keeps std::clamp from getting min above max.
  if (!(max > min)) return min;
  double v = std::clamp(value, min, max);
  // Clamped again because the range need not be whole steps: in 0..10 by 4, 10 rounds to 12 and
  // returns to 10.
  if (step > 0) v = std::clamp(std::round((v - min) / step) * step + min, min, max);
  return v;
}

double SliderMath::keyStep(double min, double max, double step) { return step > 0 ? step : (max - min) / 20; }

double SliderMath::nudged(double value, double min, double max, double step, int direction) {
  return snap(value + direction * keyStep(min, max, step), min, max, step);
}

int SliderMath::arrowDirection(int key, bool rtl) {
  if (key == Qt::Key_Right) return rtl ? -1 : 1;
  if (key == Qt::Key_Left) return rtl ? 1 : -1;
  return 0;
}

int SliderMath::wheelDirection(int angleDeltaY) {
  // Qt's angleDelta is positive when the wheel turns away from the user (scrolling up).
  if (angleDeltaY < 0) return -1;
  if (angleDeltaY > 0) return 1;
  return 0;
}

double SliderMath::positionOf(double value, double min, double max, double width, double thumb, bool rtl) {
  const double track = std::max(0.0, width - thumb);
  const double f = max > min ? std::clamp((value - min) / (max - min), 0.0, 1.0) : 0.0;
  const double x = thumb / 2 + f * track;
  return rtl ? width - x : x;
}

double SliderMath::valueAt(double x, double min, double max, double step, double width, double thumb,
                           bool rtl) {
  // At least 1, so that a slider no wider than its thumb never divides by zero.
  const double usable = std::max(1.0, width - thumb);
  double f = std::clamp((x - thumb / 2) / usable, 0.0, 1.0);
  if (rtl) f = 1 - f;
  return snap(min + f * (max - min), min, max, step);
}

}  // namespace qlm

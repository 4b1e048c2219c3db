/*
 * Computes the gains and the bounded length of a fade from its arguments alone.
 */
#include "core/audio/crossfade_curve.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace qlm {

std::pair<double, double> crossfadeAmplitudes(double x) {
  // Halfway, x = 0.5 gives π/4, so both amplitudes are about 0.707.
  const double y = std::clamp(x, 0.0, 1.0) * std::numbers::pi / 2;
  return {std::cos(y), std::sin(y)};
}

qint64 fadeTotalMs(Micros duration) {
  return std::clamp<qint64>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count(), 1,
                            qint64{1} << 30);
}

}  // namespace qlm

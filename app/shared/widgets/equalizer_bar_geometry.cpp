/*
 * Stateless functions that turn elapsed time into a pose and a pose into bar rectangles.
 */
#include "shared/widgets/equalizer_bar_geometry.h"

#include <array>
#include <cmath>
#include <numbers>

namespace qlm {

namespace {
constexpr std::array<double, kEqualizerBarCount> kPhases{0.0, 0.45, 0.9, 0.3, 0.7};
}

double equalizerBarsPose(qint64 elapsedMs) {
  // At 1350 ms the phase is 1.5, folded back to 0.5.
  const double phase = double(elapsedMs % 1800) / 900;
  return phase <= 1 ? phase : 2 - phase;
}

QRectF equalizerBarRect(int index, double side, double t) {
  const double phase = std::fmod(kPhases[index] + t, 1.0);
  // The sine is scaled to 0..1 first; phase 0 gives 0.625 of the side.
  const double height = side * (0.25 + 0.75 * (0.5 + 0.5 * std::sin(2 * std::numbers::pi * phase)));
  return {2 * index * side / 9, side - height, side / 9, height};
}

}  // namespace qlm

/*
 * Decides from times alone whether a fade may begin now, and computes its gains and length; no
 * state is kept between calls.
 */
#include "core/audio/crossfade_rule.h"

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

namespace qlm {

using namespace std::chrono_literals;

bool shouldStartCrossfade(Micros duration, std::optional<Micros> nextDuration, Micros position, int seconds) {
  if (seconds <= 0) return false;
  const Micros fade = std::chrono::seconds(seconds);
  if (duration <= 5s || fade >= duration) return false;
  const Micros remaining = duration - position;
  // With 5 s set, a 200 s track can start fading after 195 s and up to 199.5 s inclusive.
  if (remaining < 500ms || remaining >= fade) return false;
  // An unmeasured next track passes; a measured one must exceed both 5 s and the time remaining.
  if (nextDuration && (*nextDuration <= 5s || remaining >= *nextDuration)) return false;
  return true;
}

std::pair<double, double> crossfadeAmplitudes(double x) {
  const double y = std::clamp(x, 0.0, 1.0) * std::numbers::pi / 2;
  return {std::cos(y), std::sin(y)};
}

qint64 fadeTotalMs(Micros duration) {
  return std::clamp<qint64>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count(), 1,
                            qint64{1} << 30);
}

}  // namespace qlm

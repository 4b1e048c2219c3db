/*
 * Decides from track lengths, position and fade length alone whether a crossfade begins.
 */
#include "core/playback/crossfade_rule.h"

#include <chrono>

namespace qlm {

using namespace std::chrono_literals;

bool shouldStartCrossfade(Micros duration, std::optional<Micros> nextDuration, Micros position, int seconds) {
  if (seconds <= 0) return false;
  const Micros fade = std::chrono::seconds(seconds);
  if (duration <= 5s || fade >= duration) return false;
  const Micros remaining = duration - position;
  // With a 200 s track and 12 s, true after 188 s and up to 199.5 s.
  if (remaining < 500ms || remaining >= fade) return false;
  if (nextDuration && (*nextDuration <= 5s || remaining >= *nextDuration)) return false;
  return true;
}

}  // namespace qlm

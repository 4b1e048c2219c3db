/*
 * Joins CLOCK_BOOTTIME's two fields into whole milliseconds: 5 s and 1,999,999 ns give 5001.
 */
#include "core/playback/boot_clock.h"

#include <time.h>

namespace qlm {

qint64 SystemBootClock::sinceBootMs() const {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace qlm

/*
 * Reads the monotonic clock as whole milliseconds: 2 s and 3999999 ns give 2003.
 */
#include "host/monotonic_clock.h"

#include <ctime>

namespace qlm::host {

std::uint64_t monotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::uint64_t(now.tv_sec) * 1000 + std::uint64_t(now.tv_nsec) / 1000000;
}

}  // namespace qlm::host

/*
 * Logs the freeze before sleeping, so the line is written even if the process is killed.
 */
#include "host/hang_self_test.h"

#include <chrono>
#include <thread>

#include "host/hang_log.h"

namespace qlm::host {

void freezeForSelfTest() {
  logHostEvent("self-test: freezing the window for 15 s");
  std::this_thread::sleep_for(std::chrono::milliseconds(kSelfTestFreezeMs));
}

}  // namespace qlm::host

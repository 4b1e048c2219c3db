#pragma once
// The hang watchdog: a thread of its own that pings the UI thread about once a second with a
// posted event and notices when the answer stays away. No answer for 10 s is a hang: it writes
// one dump of every thread's stack ("hang-<local time>.dmp", at most five kept) and logs it in
// "hang.log"; the next answer is logged as the recovery. With the self-test on (verbose) it also
// logs "watching" and, between 2 s and 10 s without an answer, each check's wait. The recovery
// line gives the time from the last answer before the hang to the first answer after it.
//
// Time is the monotonic clock, which stands still while the computer sleeps, so a sleeping
// computer never counts as a hang. The thread shares with the UI thread only atomics, the stop
// signal and the target of its pings; it is told to stop and not waited for.
//
// One watchdog per process through startHangWatchdog/stopHangWatchdog; tests make their own
// HangWatchdog with short times and a folder of their own.

#include <QObject>
#include <memory>
#include <optional>
#include <string>

#include "host/monotonic_clock.h"

namespace qlm::host {

struct WatchdogTiming {
  int checkIntervalMs = 1000;
  int hangAfterMs = 10000;
  int reportAfterMs = 2000;
  /// How long a dump waits, in all, for the threads' stacks (real time).
  int dumpAnswerMs = 1000;
};

class HangWatchdog {
 public:
  /// `logFolder`: where "hang.log" and the dumps go; none: nothing is written, hangs are still seen.
  HangWatchdog(std::optional<std::string> logFolder, bool verbose, WatchdogTiming timing = {},
               MonotonicClock clock = monotonicMs);
  /// Stops the thread (without waiting for it).
  ~HangWatchdog();
  HangWatchdog(const HangWatchdog&) = delete;
  HangWatchdog& operator=(const HangWatchdog&) = delete;

  /// Starts the thread, pinging the calling thread (the UI thread); later calls do nothing.
  void start();
  /// Asks the thread to end; it does so within its current wait. May be called more than once.
  void stop();

 private:
  struct State;
  class Responder;
  std::shared_ptr<State> state_;
  std::unique_ptr<Responder> responder_;
};

/// The process's watchdog, logging into the host's log folder. Later calls do nothing.
void startHangWatchdog(bool verbose);
void stopHangWatchdog();

}  // namespace qlm::host

#pragma once
// The UI thread's longest stall, as benchmarks measure it: the longest gap between two ticks of a
// 4 ms precise timer on the UI thread, less the 4 ms, while it runs; and the most CPU time the UI
// thread used between two ticks, which tells its own work from the waits that a machine busy with
// other programs imposes on it. Each tick also ends a turn of the turn profile (turn_profile.h)
// when QLM_BENCH_TURNS asks for one. Header only: every bench/*.cpp is a binary of its own.

#include <time.h>

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "turn_profile.h"

namespace qlm::bench {

class StallMonitor {
 public:
  StallMonitor() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(4);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (auto* profile = TurnProfile::instance()) profile->endTurn((now - lastNs_ - 4'000'000) / 1e6);
      worstNs_ = std::max(worstNs_, now - lastNs_ - 4'000'000);
      lastNs_ = now;
      const qint64 cpu = threadCpuNs();
      worstBusyNs_ = std::max(worstBusyNs_, cpu - lastCpuNs_);
      lastCpuNs_ = cpu;
    });
  }
  void start() {
    worstNs_ = worstBusyNs_ = 0;
    clock_.start();
    lastNs_ = 0;
    lastCpuNs_ = threadCpuNs();
    timer_.start();
  }
  /// Stops; the longest stall in ms.
  double stopMs() {
    timer_.stop();
    return worstNs_ / 1e6;
  }
  /// After stopMs: the most CPU time in ms that the UI thread used between two ticks.
  double busiestMs() const { return worstBusyNs_ / 1e6; }

 private:
  static qint64 threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  }

  QTimer timer_;
  QElapsedTimer clock_;
  qint64 lastNs_ = 0;
  qint64 worstNs_ = 0;
  qint64 lastCpuNs_ = 0;
  qint64 worstBusyNs_ = 0;
};

}  // namespace qlm::bench

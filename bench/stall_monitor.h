#pragma once
// The UI thread's longest stall while it runs: the longest gap between two ticks of a 4 ms timer
// on the thread, less the 4 ms; and the most processor time the thread took between two ticks (on
// a machine busy with other work, a long gap can be mostly the wait for a processor). With
// QLM_BENCH_TURNS set, each tick also ends a turn of the TurnProfile application (turn_profile.h),
// which then prints what each long turn was made of.

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "thread_sched.h"
#include "turn_profile.h"

namespace qlm::bench {

class StallMonitor {
 public:
  StallMonitor() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(4);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      const ThreadSched sched = ThreadSched::now();
      const qint64 gap = now - lastNs_ - 4'000'000;
      if (auto* profile = TurnProfile::instance()) profile->endTurn(gap / 1e6);
      worstNs_ = std::max(worstNs_, gap);
      busiestNs_ = std::max(busiestNs_, sched.runNs - last_.runNs);
      lastNs_ = now;
      last_ = sched;
    });
  }
  void start() {
    worstNs_ = busiestNs_ = 0;
    clock_.start();
    lastNs_ = 0;
    last_ = ThreadSched::now();
    timer_.start();
  }
  /// Stops the timer and returns the longest stall since start, in milliseconds.
  double stopMs() {
    timer_.stop();
    return worstNs_ / 1e6;
  }
  /// The busiest turn's processor time since start, in milliseconds.
  double busiestMs() const { return busiestNs_ / 1e6; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 lastNs_ = 0;
  ThreadSched last_;
  qint64 worstNs_ = 0;
  qint64 busiestNs_ = 0;
};

}  // namespace qlm::bench

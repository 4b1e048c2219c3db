#pragma once
// The UI thread's longest stall while it runs: the longest gap between two ticks of a 4 ms timer
// on the thread, less the 4 ms. With QLM_BENCH_TURNS set, each tick also ends a turn of the
// TurnProfile application (turn_profile.h), which then prints what each long turn was made of.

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
    });
  }
  void start() {
    worstNs_ = 0;
    clock_.start();
    lastNs_ = 0;
    timer_.start();
  }
  /// Stops the timer and returns the longest stall since start, in milliseconds.
  double stopMs() {
    timer_.stop();
    return worstNs_ / 1e6;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 lastNs_ = 0;
  qint64 worstNs_ = 0;
};

}  // namespace qlm::bench

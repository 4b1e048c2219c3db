#pragma once
// A Clock for tests: time stands still until advance() moves it, firing the timers that fall due
// in their order, each at its own due time. setWallClock() changes the wall-clock reading alone, as
// a user who sets the system time does.

#include <map>
#include <memory>

#include "core/utils/clock.h"

namespace qlm::test {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(qint64 startMs = 1'700'000'000'000) : state_(std::make_shared<State>()) {
    state_->now = startMs;
  }

  qint64 nowMs() const override { return state_->now + state_->wallOffset; }
  qint64 monotonicMs() const override { return state_->now; }
  std::unique_ptr<ClockTimer> startTimer(qint64 delayMs, std::function<void()> callback) override;

  /// Moves time forward by `ms`, firing every timer due on the way.
  void advance(qint64 ms);
  /// Sets the wall clock to `ms` since 1970; the monotonic reading and the timers do not move.
  void setWallClock(qint64 ms) { state_->wallOffset = ms - state_->now; }
  /// The number of timers that are started and have neither fired nor been cancelled.
  int runningTimers() const { return static_cast<int>(state_->timers.size()); }

 private:
  struct State {
    qint64 now = 0;
    qint64 wallOffset = 0;
    quint64 nextId = 0;
    // Keyed by (due time, start order), so equal due times fire in the order they were started.
    std::map<std::pair<qint64, quint64>, std::function<void()>> timers;
  };
  std::shared_ptr<State> state_;
};

}  // namespace qlm::test

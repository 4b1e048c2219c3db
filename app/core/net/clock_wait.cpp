#include "core/net/clock_wait.h"

#include <QTimer>
#include <coroutine>
#include <memory>
#include "core/utils/task.h"

namespace qlm {

namespace {

struct ClockAwaiter {
  Clock& clock;
  qint64 ms;
  std::unique_ptr<ClockTimer> timer;
  bool await_ready() const noexcept { return ms <= 0; }
  void await_suspend(std::coroutine_handle<> handle) {
    // Resumed from the event loop, not from inside the timer that the resumed frame destroys.
    timer = clock.startTimer(ms, [handle] { QTimer::singleShot(0, [handle] { handle.resume(); }); });
  }
  void await_resume() const noexcept {}
};

}  // namespace

Task<void> waitOn(Clock& clock, qint64 ms) { co_await ClockAwaiter{clock, ms, nullptr}; }

}  // namespace qlm

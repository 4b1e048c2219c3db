/*
 * Supplies real time and timers through Qt and the standard library. Each timer is a handle that
 * owns its QTimer, so dropping the handle stops it, and the callback needs a running event loop on
 * the thread that started it.
 */
#include "core/utils/clock.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>

namespace qlm {

namespace {

class QtClockTimer final : public ClockTimer {
 public:
  QtClockTimer(qint64 delayMs, std::function<void()> callback) : callback_(std::move(callback)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    // The callback may destroy this handle, so it runs from a local copy.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto callback = std::move(callback_);
      callback();
    });
    // QTimer takes an int, so the delay is clamped: -5 becomes 0 and fires on the next pass of the
    // event loop, and a value above the int range becomes its maximum instead of wrapping.
    timer_.start(static_cast<int>(std::clamp<qint64>(delayMs, 0, std::numeric_limits<int>::max())));
  }

 private:
  QTimer timer_;
  std::function<void()> callback_;
};

}  // namespace

qint64 SystemClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

qint64 SystemClock::monotonicMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::unique_ptr<ClockTimer> SystemClock::startTimer(qint64 delayMs, std::function<void()> callback) {
  return std::make_unique<QtClockTimer>(delayMs, std::move(callback));
}

}  // namespace qlm

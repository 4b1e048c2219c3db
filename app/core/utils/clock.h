#pragma once
// The injectable source of time and timers. Every rule that depends on time (debounces, gathering
// delays, "at most every 5 s") takes a Clock, so tests drive it with a fake one and never sleep.

#include <QtGlobal>
#include <functional>
#include <memory>

#include "core/di/provider.h"

namespace qlm {

/// A started timer; destroying the handle cancels it if it has not fired yet.
class ClockTimer {
 public:
  virtual ~ClockTimer() = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  /// Wall-clock time in milliseconds since 1970-01-01 UTC.
  virtual qint64 nowMs() const = 0;
  /// Milliseconds on a clock that never jumps (for intervals); its origin means nothing. Clocks
  /// whose wall time never jumps, such as a test's, may leave it at that time.
  virtual qint64 steadyMs() const { return nowMs(); }
  /// Calls `callback` once on the calling thread's event loop `delayMs` from now, unless the
  /// returned handle is destroyed first.
  [[nodiscard]] virtual std::unique_ptr<ClockTimer> startTimer(qint64 delayMs,
                                                               std::function<void()> callback) = 0;
};

/// The real clock: the system time and single-shot QTimers.
class SystemClock final : public Clock {
 public:
  qint64 nowMs() const override;
  qint64 steadyMs() const override;
  std::unique_ptr<ClockTimer> startTimer(qint64 delayMs, std::function<void()> callback) override;
};

inline const Provider<Clock> clockProvider{
    "clockProvider", [](ProviderContainer&) { return std::make_shared<SystemClock>(); }};

}  // namespace qlm

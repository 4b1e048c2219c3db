#pragma once
// The time since the machine started, counting the time it spent suspended. An instant on this
// clock is absolute: setting the system clock or a change to daylight saving time does not move
// it, and after a suspend it has moved on by the time asleep. The sleep timer keeps its end on it.

#include <QtGlobal>

#include "core/di/provider.h"

namespace qlm {

class BootClock {
 public:
  virtual ~BootClock() = default;
  /// Milliseconds since boot, suspend included; never goes back.
  virtual qint64 sinceBootMs() const = 0;
};

/// The kernel's boot-time clock.
class SystemBootClock final : public BootClock {
 public:
  qint64 sinceBootMs() const override;
};

inline const Provider<BootClock> bootClockProvider{
    "bootClockProvider", [](ProviderContainer&) { return std::make_shared<SystemBootClock>(); }};

}  // namespace qlm

#pragma once
// "Now" for the statistics and the smart lists: the clock's wall time in the time zone whose
// calendar the buckets follow. The running player uses the system's zone; tests fix both.

#include <QDateTime>
#include <QTimeZone>
#include <memory>

#include "core/di/provider.h"
#include "core/utils/clock.h"

namespace qlm {

class StatsClock {
 public:
  StatsClock(std::shared_ptr<Clock> clock, QTimeZone zone)
      : clock_(std::move(clock)), zone_(std::move(zone)) {}

  /// The current local date and time.
  QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(clock_->nowMs(), zone_); }
  /// The current time in whole Unix seconds.
  qint64 nowSeconds() const { return clock_->nowMs() / 1000; }
  Clock& clock() const { return *clock_; }

 private:
  std::shared_ptr<Clock> clock_;
  QTimeZone zone_;
};

inline const Provider<StatsClock> statsClockProvider{
    "statsClockProvider", [](ProviderContainer& c) {
      return std::make_shared<StatsClock>(c.shared(clockProvider), QTimeZone::systemTimeZone());
    }};

}  // namespace qlm

/*
 * Passes events to a sink that exists only when the key is well formed, and stops whatever the
 * sink throws by turning it into a console line. It also maps exact counts to coarse ranges, so
 * callers can report a size without the number itself.
 */
#include "core/telemetry/analytics.h"

#include <QDebug>

#include "core/telemetry/aptabase_sink.h"
#include "core/utils/log_categories.h"

namespace qlm {

Analytics::Analytics(const TelemetryConfig& config) {
  // The service is our only destination, so no fan-out over several sinks is needed.
  if (config.aptabaseOn()) sink_ = std::make_unique<AptabaseSink>(config);
}

Analytics::~Analytics() = default;

void Analytics::track(const QString& name, const AnalyticsProps& props) {
  if (!sink_) return;
  try {
    sink_->track(name, props);
  } catch (const std::exception& e) {
    qCWarning(lcAnalytics).noquote() << "analytics: " + name + ":" << e.what();
  } catch (...) {
    qCWarning(lcAnalytics).noquote() << "analytics: " + name + ": unknown error";
  }
}

QString countBucket(qint64 count) {
  // The limits are tested in rising order, so each test needs only an upper bound: 10 fails the
  // second and lands in "10-99". Negative counts give "0".
  if (count <= 0) return QStringLiteral("0");
  if (count < 10) return QStringLiteral("1-9");
  if (count < 100) return QStringLiteral("10-99");
  if (count < 1000) return QStringLiteral("100-999");
  if (count < 10000) return QStringLiteral("1000-9999");
  return QStringLiteral("10000+");
}

}  // namespace qlm

/*
 * Joins the client to the sink interface and reports its exceptions on the console. The client is
 * kept even when its start fails, so forwarding needs no null check: each later event throws in
 * trackEvent and is logged.
 */
#include "core/telemetry/aptabase_sink.h"

#include <QDebug>

#include "core/utils/log_categories.h"

namespace qlm {

AptabaseSink::AptabaseSink(const TelemetryConfig& config)
    : client_(std::make_unique<AptabaseClient>(config)) {
  try {
    client_->start();
  } catch (const std::exception& e) {
    qCWarning(lcAnalytics).noquote() << "analytics: Aptabase could not start:" << e.what();
  }
}

void AptabaseSink::track(const QString& name, const AnalyticsProps& props) {
  try {
    client_->trackEvent(name, props);
  } catch (const std::exception& e) {
    qCWarning(lcAnalytics).noquote() << "analytics: " + name + ":" << e.what();
  }
}

}  // namespace qlm

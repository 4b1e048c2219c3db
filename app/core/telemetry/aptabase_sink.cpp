#include "core/telemetry/aptabase_sink.h"

#include <QDebug>

namespace qlm {

AptabaseSink::AptabaseSink(const TelemetryConfig& config)
    : client_(std::make_unique<AptabaseClient>(config)) {
  try {
    client_->start();
  } catch (const std::exception& e) {
    qWarning().noquote() << "analytics: Aptabase could not start:" << e.what();
  }
}

void AptabaseSink::track(const QString& name, const AnalyticsProps& props) {
  try {
    client_->trackEvent(name, props);
  } catch (const std::exception& e) {
    qWarning().noquote() << "analytics: " + name + ":" << e.what();
  }
}

}  // namespace qlm

#pragma once
// The sink of the analytics service: owns the service's client and forwards events to it.

#include <memory>

#include "core/telemetry/analytics_sink.h"
#include "core/telemetry/aptabase_client.h"

namespace qlm {

class AptabaseSink : public AnalyticsSink {
 public:
  /// Starts the client. A client that cannot start is reported on the console and the sink is
  /// still made: its events then fail one by one, never the caller.
  explicit AptabaseSink(const TelemetryConfig& config);
  void track(const QString& name, const AnalyticsProps& props) override;

 private:
  std::unique_ptr<AptabaseClient> client_;
};

}  // namespace qlm

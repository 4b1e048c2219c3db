/*
 * Builds telemetry settings that point at a fake server's base URL and flush after a very short
 * delay.
 */
#include "support/loopback_telemetry.h"

namespace qlm::test {

TelemetryConfig loopbackTelemetry(const FakeHttpServer& server, const QString& appKey) {
  TelemetryConfig config;
  config.appKey = appKey;
  config.endpoint = server.baseUrl();
  config.flushDelay = std::chrono::milliseconds(10);
  return config;
}

}  // namespace qlm::test

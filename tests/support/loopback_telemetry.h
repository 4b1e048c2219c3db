#pragma once
// Usage-analytics settings that send to a loopback server of the test instead of the service.

#include <QString>

#include "core/telemetry/telemetry_config.h"
#include "support/fake_http_server.h"

namespace qlm::test {

/// Sends with `appKey` to `server`, each batch 10 ms after its first event.
TelemetryConfig loopbackTelemetry(const FakeHttpServer& server,
                                  const QString& appKey = QStringLiteral("A-US-1"));

}  // namespace qlm::test

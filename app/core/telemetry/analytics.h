#pragma once
// Usage analytics: the one object through which every part of the program reports its handful of
// usage events ("app_started", "import_finished", "playlist_created", "backup_created",
// "backup_restored", "phone_connected", "cloud_signed_in"). Start-up makes it from the settings it
// was given and puts it in the container (analyticsProvider); every reporting controller receives
// it from its provider. Built without a valid key, `track` does nothing. Nothing here ever fails
// its caller: problems are written to the console as "analytics: ..." lines. UI thread only.

#include <QString>
#include <memory>

#include "core/di/provider.h"
#include "core/telemetry/analytics_sink.h"
#include "core/telemetry/telemetry_config.h"

namespace qlm {

class Analytics {
 public:
  /// Picks the sink from `config`; a valid key starts the service's client, which connects in the
  /// background.
  explicit Analytics(const TelemetryConfig& config = TelemetryConfig::fromBuild());
  ~Analytics();
  Analytics(const Analytics&) = delete;
  Analytics& operator=(const Analytics&) = delete;

  /// Whether events go anywhere (a valid key).
  bool isOn() const { return sink_ != nullptr; }

  /// Sends one event; returns at once and never throws.
  void track(const QString& name, const AnalyticsProps& props = {});

 private:
  std::unique_ptr<AnalyticsSink> sink_;
};

/// The program's analytics: start-up's, made from the settings the App was given; elsewhere (tests)
/// the build settings.
inline const Provider<Analytics> analyticsProvider{
    "analyticsProvider", [](ProviderContainer&) { return std::make_shared<Analytics>(); }};

/// The bucket a count is sent as: "0", "1-9", "10-99", "100-999", "1000-9999" or "10000+".
QString countBucket(qint64 count);

}  // namespace qlm

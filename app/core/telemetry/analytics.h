#pragma once
// Usage analytics: the one entry through which every part of the program reports its handful of
// usage events ("app_started", "import_finished", "playlist_created", "backup_created",
// "backup_restored", "phone_connected", "cloud_signed_in"). Started once by start-up; until then,
// and in a build without a valid key, `track` does nothing. Nothing here ever fails its caller:
// problems are written to the console as "analytics: ..." lines. UI thread only.

#include <QString>

#include "core/telemetry/analytics_sink.h"
#include "core/telemetry/telemetry_config.h"

namespace qlm {

class Analytics {
 public:
  /// Picks the sinks from the build settings; does nothing when a sink is already active.
  static void start();
  /// The same with explicit settings (tests point it at a loopback server).
  static void start(const TelemetryConfig& config);
  /// Forgets the active sink (tests; the program never stops analytics).
  static void stop();
  static bool isOn();

  /// Sends one event; returns at once and never throws.
  static void track(const QString& name, const AnalyticsProps& props = {});
};

/// The bucket a count is sent as: "0", "1-9", "10-99", "100-999", "1000-9999" or "10000+".
QString countBucket(qint64 count);

}  // namespace qlm

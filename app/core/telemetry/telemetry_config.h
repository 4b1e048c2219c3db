#pragma once
// The build's analytics settings: the app key ("A-" + region "EU" or "US" + "-" + digits) and the
// endpoint's base URL, both CMake cache values (QLM_ANALYTICS_KEY, QLM_ANALYTICS_ENDPOINT). An
// empty or malformed key turns analytics off, which is the default build.

#include <QString>
#include <QUrl>
#include <chrono>

namespace qlm {

struct TelemetryConfig {
  QString appKey;
  QUrl endpoint;                                // empty: the service's own endpoint for the key's region
  std::chrono::milliseconds flushDelay{1000};   // events are gathered this long before a batch is sent
  std::chrono::milliseconds retryDelay{30000};  // after a failed send

  /// The values the program was built with.
  static TelemetryConfig fromBuild();

  static bool isValidAptabaseKey(const QString& key);
  bool aptabaseOn() const { return isValidAptabaseKey(appKey); }
  /// The endpoint's base URL: `endpoint` when set, else the service's host for the key's region.
  QUrl baseUrl() const;
};

}  // namespace qlm

/*
 * Builds the settings from compile-time values, checks the key's form and picks the base URL. An
 * empty endpoint stays unset, which makes baseUrl choose by region.
 */
#include "core/telemetry/telemetry_config.h"

#include <QRegularExpression>

namespace qlm {

TelemetryConfig TelemetryConfig::fromBuild() {
  TelemetryConfig config;
  config.appKey = QStringLiteral(QLM_ANALYTICS_KEY);
  const QString endpoint = QStringLiteral(QLM_ANALYTICS_ENDPOINT);
  if (!endpoint.isEmpty()) config.endpoint = QUrl(endpoint);
  return config;
}

bool TelemetryConfig::isValidAptabaseKey(const QString& key) {
  // Case and the whole text count: "A-EU-123" matches, "a-eu-123" and "A-EU-" do not.
  static const QRegularExpression pattern(QStringLiteral("^A-(EU|US)-[0-9]+$"));
  return pattern.match(key).hasMatch();
}

QUrl TelemetryConfig::baseUrl() const {
  if (!endpoint.isEmpty()) return endpoint;
  // Any key without the EU prefix gets the US host, even a malformed one.
  return QUrl(appKey.startsWith(QLatin1String("A-EU-")) ? QStringLiteral("https://eu.aptabase.com")
                                                        : QStringLiteral("https://us.aptabase.com"));
}

}  // namespace qlm

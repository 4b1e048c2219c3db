#pragma once
// The analytics service's client: queues events with their time, the session id and facts about
// the system, and sends them in batches as one JSON array to <base>/api/v0/events with the app key
// in the "App-Key" header. A batch that fails to send is kept and tried again later. UI thread.

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>

#include "core/telemetry/analytics_sink.h"
#include "core/telemetry/telemetry_config.h"

namespace qlm {

class AptabaseClient : public QObject {
  Q_OBJECT

 public:
  explicit AptabaseClient(TelemetryConfig config, QObject* parent = nullptr);

  /// Checks the endpoint; throws std::runtime_error when the client cannot work with it.
  void start();
  bool isStarted() const { return started_; }
  /// Queues one event; throws std::logic_error when the client was not started.
  void trackEvent(const QString& name, const AnalyticsProps& props);

 private:
  void sendBatch();
  QJsonObject systemProps() const;

  TelemetryConfig config_;
  QNetworkAccessManager network_;
  QTimer flushTimer_;
  QJsonArray pending_;
  QString sessionId_;
  bool started_ = false;
  bool sending_ = false;
};

}  // namespace qlm

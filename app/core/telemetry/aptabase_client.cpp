/*
 * Turns events into JSON objects in a queue and posts them in batches from a single-shot timer. An
 * event starts the timer unless it is already running or a request is under way; the timer starts
 * a request, and the reply handler restarts the timer while events remain. So at most one request
 * runs at a time, and start() must have succeeded before events are accepted.
 */
#include "core/telemetry/aptabase_client.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkReply>
#include <QSysInfo>
#include <QUuid>
#include <stdexcept>

#include "core/utils/log_categories.h"

namespace qlm {

namespace {
constexpr int maxBatch = 25;  // the service takes at most this many events a request
}

AptabaseClient::AptabaseClient(TelemetryConfig config, QObject* parent)
    : QObject(parent),
      config_(std::move(config)),
      sessionId_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  flushTimer_.setSingleShot(true);
  connect(&flushTimer_, &QTimer::timeout, this, &AptabaseClient::sendBatch);
}

void AptabaseClient::start() {
  const QUrl base = config_.baseUrl();
  // A URL without a scheme can still count as valid, so the scheme is checked as well. Throwing
  // here leaves started_ false, and trackEvent then refuses every event.
  if (!base.isValid() || (base.scheme() != QLatin1String("https") && base.scheme() != QLatin1String("http")))
    throw std::runtime_error("invalid endpoint " + base.toString().toStdString());
  started_ = true;
}

void AptabaseClient::trackEvent(const QString& name, const AnalyticsProps& props) {
  if (!started_) throw std::logic_error("the client is not started");
  QJsonObject properties;
  for (auto it = props.begin(); it != props.end(); ++it) properties.insert(it.key(), it.value());
  // The time is taken when the event is queued, so a batch that waits or is retried still carries
  // the moment each event happened.
  pending_.append(QJsonObject{
      {"timestamp", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
      {"sessionId", sessionId_},
      {"eventName", name},
      {"systemProps", systemProps()},
      {"props", properties},
  });
  // A running timer is left alone, so a steady flow of events cannot keep postponing the batch,
  // and a retry delay is not cut short. During a request the reply handler starts the timer
  // instead.
  if (!flushTimer_.isActive() && !sending_) flushTimer_.start(config_.flushDelay);
}

QJsonObject AptabaseClient::systemProps() const {
  return QJsonObject{
      {"isDebug", false},
      {"locale", QLocale::system().name()},
      {"osName", QStringLiteral("Linux")},
      {"osVersion", QSysInfo::prettyProductName()},
      {"appVersion", QStringLiteral(QLM_VERSION)},
      {"appBuildNumber", QStringLiteral(QLM_BUILD_NUMBER)},
      {"sdkVersion", QStringLiteral("quilmera-qt@1")},
  };
}

void AptabaseClient::sendBatch() {
  if (pending_.isEmpty() || sending_) return;
  QJsonArray batch;
  while (!pending_.isEmpty() && batch.size() < maxBatch) {
    batch.append(pending_.first());
    pending_.removeFirst();
  }
  QUrl url = config_.baseUrl();
  // One trailing slash is dropped so that the joined path has no double slash: "/base/" and
  // "/base" both give "/base/api/v0/events".
  url.setPath(url.path().chopped(url.path().endsWith('/') ? 1 : 0) + QStringLiteral("/api/v0/events"));
  QNetworkRequest request(url);
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  request.setRawHeader("App-Key", config_.appKey.toUtf8());
  request.setTransferTimeout(30000);
  sending_ = true;
  QNetworkReply* reply = network_.post(request, QJsonDocument(batch).toJson(QJsonDocument::Compact));
  // The batch has already left the queue, so the handler's copy is what a retry restores. With
  // this object as context, the handler does not run once the client is destroyed.
  connect(reply, &QNetworkReply::finished, this, [this, reply, batch] {
    reply->deleteLater();
    sending_ = false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means that no HTTP answer came. That and server errors such as 503 put the batch
    // back, while a refusal such as 400 drops it, so it cannot block the events behind it.
    const bool retry = reply->error() != QNetworkReply::NoError && (status == 0 || status >= 500);
    if (reply->error() != QNetworkReply::NoError) {
      qCWarning(lcAnalytics).noquote()
          << "analytics: sending" << batch.size() << "events failed:" << reply->errorString();
    }
    if (retry) {
      QJsonArray kept = batch;  // the failed events go first again, in their order
      for (const auto& e : pending_) kept.append(e);
      pending_ = kept;
    }
    // A backlog goes out one batch per timer run: 60 events leave as 25, 25 and 10.
    if (!pending_.isEmpty()) flushTimer_.start(retry ? config_.retryDelay : config_.flushDelay);
  });
}

}  // namespace qlm

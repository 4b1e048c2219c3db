/*
 * Sends the HTTP requests of one sending run and turns their outcomes into a bool, a
 * ShareTransportError or silence. Each request gets a timer from limit, which aborts the reply
 * when it runs out. close takes the network manager away, and its absence is how the later
 * requests know that the client is closed.
 */
#include "features/import/phone_share/phone_share_client.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QTimer>
#include "core/utils/task.h"

namespace qlm {

namespace {

ShareTransportError::Kind kindOf(QNetworkReply::NetworkError error) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
      return ShareTransportError::Kind::connection;
    case QNetworkReply::TimeoutError:
    // An abort, by limit's timer or by close, ends a reply with this error, so both count as timed
    // out and are not retried by uploadWithRetry.
    case QNetworkReply::OperationCanceledError:
      return ShareTransportError::Kind::timedOut;
    default:
      return ShareTransportError::Kind::other;
  }
}

// Aborts a reply that has not finished `ms` from now (or, with `headOnly`, whose status line has
// not arrived by then).
void limit(QNetworkReply* reply, int ms, bool headOnly) {
  // The timer is the reply's child and goes with it, so it cannot fire on a deleted reply.
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, reply, &QNetworkReply::abort);
  // The clock starts with the request, so sending the body counts too; once the headers are in,
  // the rest of the answer has no limit.
  if (headOnly) QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, &QTimer::stop);
  timer->start(ms);
}

}  // namespace

PhoneShareClient::PhoneShareClient(QString address, quint16 port, PhoneShareLimits limits)
    : address_(std::move(address)),
      port_(port),
      limits_(limits),
      http_(std::make_unique<QNetworkAccessManager>()) {
  // A redirect is not followed: its 3xx status makes ping false and upload throw.
  http_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

PhoneShareClient::~PhoneShareClient() { close(); }

QUrl PhoneShareClient::urlOf(const QString& path) const {
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setHost(address_);
  url.setPort(port_);
  url.setPath(path);
  return url;
}

Task<bool> PhoneShareClient::ping() {
  if (!http_) co_return false;
  QNetworkReply* reply = http_->get(QNetworkRequest(urlOf(QStringLiteral("/exchange-ip"))));
  limit(reply, limits_.pingMs, false);
  co_await reply;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  reply->deleteLater();
  co_return reply->error() == QNetworkReply::NoError&& status == 200;
}

Task<void> PhoneShareClient::upload(QString archivePath, QString field) {
  if (!http_)
    throw ShareTransportError(ShareTransportError::Kind::connection, QStringLiteral("the client is closed"));
  auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
  QHttpPart part;
  part.setRawHeader("content-type", "application/zip");
  part.setRawHeader("content-disposition",
                    "form-data; name=\"" + field.toUtf8() + "\"; filename=\"Music.zip\"");
  // The file belongs to the form and the form, below, to the reply, because the body is read while
  // the request runs. Deleting the form on failure deletes the file too.
  auto* file = new QFile(archivePath, form);
  if (!file->open(QIODevice::ReadOnly)) {
    delete form;
    throw ShareTransportError(ShareTransportError::Kind::other, QStringLiteral("cannot read ") + archivePath);
  }
  part.setBodyDevice(file);
  form->append(part);
  QNetworkReply* reply = http_->post(QNetworkRequest(urlOf(QStringLiteral("/upload"))), form);
  form->setParent(reply);
  limit(reply, limits_.uploadAnswerMs, true);
  co_await reply;
  reply->deleteLater();
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Tested before the network error, since Qt reports a 404 as an error as well and the caller
  // needs the kind status. Status 0 means that no answer came, which the next test sorts by its
  // error.
  if (status != 0 && (status < 200 || status > 299))
    throw ShareTransportError(ShareTransportError::Kind::status,
                              QStringLiteral("upload answered %1").arg(status));
  if (reply->error() != QNetworkReply::NoError)
    throw ShareTransportError(kindOf(reply->error()), reply->errorString());
}

Task<void> PhoneShareClient::success() { co_await postEmpty(QStringLiteral("/success")); }

Task<void> PhoneShareClient::cancel() { co_await postEmpty(QStringLiteral("/cancel")); }

Task<void> PhoneShareClient::postEmpty(QString path) {
  // Unlike upload, a closed client is no failure here: the end messages are a courtesy to the
  // phone.
  if (!http_) co_return;
  QNetworkReply* reply = http_->post(QNetworkRequest(urlOf(path)), QByteArray());
  limit(reply, limits_.endMs, false);
  co_await reply;
  reply->deleteLater();
}

void PhoneShareClient::close() {
  if (!http_) return;
  // Aborting ends every awaiting request with a failure; the manager goes once they resumed.
  QNetworkAccessManager* manager = http_.release();
  for (QNetworkReply* reply : manager->findChildren<QNetworkReply*>()) reply->abort();
  manager->deleteLater();
}

}  // namespace qlm

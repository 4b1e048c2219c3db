#pragma once
// A loopback HTTP/1.1 server that plays a drive's web services in tests: routes by method and
// path, records every request, keeps connections alive, and can misbehave on purpose (announce a
// longer body than it sends, answer late).

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

namespace qlm::test {

struct WebRequest {
  QByteArray method;
  QByteArray target;  ///< path and query as sent
  QString path;       ///< decoded
  QUrlQuery query;
  QMap<QByteArray, QByteArray> headers;  ///< names in lower case
  QByteArray body;

  QJsonObject json() const;
  QUrlQuery form() const;
  QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }
};

struct WebAnswer {
  int status = 200;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  /// Content-Length to announce when it differs from the body (the connection then closes
  /// after the body, leaving the answer short).
  qint64 announcedLength = -1;

  static WebAnswer json(const QJsonObject& object, int status = 200);
  static WebAnswer text(const QByteArray& body, int status = 200);
  static WebAnswer redirect(const QUrl& location, int status = 302);
};

class FakeWebServer : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<WebAnswer(const WebRequest&)>;

  FakeWebServer();
  QUrl baseUrl() const;
  /// Answers `method` requests to `path` (decoded, without query) with the handler's answer.
  void route(const QByteArray& method, const QString& path, Handler handler);
  /// The recorded requests to `path`, in order.
  QList<WebRequest> requestsTo(const QString& path) const;

  QList<WebRequest> requests;

 private:
  void serve(QTcpSocket* socket);

  QTcpServer server_;
  QMap<QPair<QByteArray, QString>, Handler> routes_;
};

}  // namespace qlm::test

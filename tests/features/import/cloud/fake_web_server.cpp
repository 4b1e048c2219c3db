/*
 * Parses HTTP requests out of the bytes that each accepted socket delivers and writes back what
 * the matching handler returns. Each readyRead leads to serve(), which joins the new bytes to the
 * rest kept on that socket, answers the complete requests in turn and stores what is left over.
 * Handlers run synchronously inside serve(), so a route must be set before its request arrives, or
 * the answer is a 404.
 */
#include "fake_web_server.h"

#include <QJsonDocument>
#include <QTcpSocket>

namespace qlm::test {

QJsonObject WebRequest::json() const { return QJsonDocument::fromJson(body).object(); }

QUrlQuery WebRequest::form() const {
  QByteArray text = body;
  // Form bodies write a space as '+', which QUrlQuery would leave as it is. An encoded plus (%2B)
  // is not touched here, so the two stay distinct.
  text.replace('+', ' ');
  return QUrlQuery(QString::fromUtf8(text));
}

WebAnswer WebAnswer::json(const QJsonObject& object, int status) {
  return WebAnswer{status, {{"Content-Type", "application/json"}}, QJsonDocument(object).toJson(), -1};
}

WebAnswer WebAnswer::text(const QByteArray& body, int status) {
  return WebAnswer{status, {{"Content-Type", "text/plain"}}, body, -1};
}

WebAnswer WebAnswer::redirect(const QUrl& location, int status) {
  return WebAnswer{status, {{"Location", location.toEncoded()}}, {}, -1};
}

FakeWebServer::FakeWebServer() {
  // Port 0 lets the system pick a free port, which baseUrl() reads back.
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

QUrl FakeWebServer::baseUrl() const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
}

void FakeWebServer::route(const QByteArray& method, const QString& path, Handler handler) {
  routes_.insert({method, path}, std::move(handler));
}

QList<WebRequest> FakeWebServer::requestsTo(const QString& path) const {
  QList<WebRequest> found;
  for (const WebRequest& r : requests) {
    if (r.path == path) found.append(r);
  }
  return found;
}

void FakeWebServer::serve(QTcpSocket* socket) {
  QByteArray data = socket->property("buffer").toByteArray() + socket->readAll();
  while (true) {
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0) break;
    WebRequest request;
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    const QUrl url = QUrl::fromEncoded(request.target);
    request.path = url.path();
    request.query = QUrlQuery(url);
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const qsizetype colon = lines[i].indexOf(':');
      if (colon > 0)
        request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line's "\r\n\r\n". A head of 50 bytes with Content-Length 10 needs 64
    // bytes; until then nothing is recorded, and the head is parsed again on the next read.
    if (data.size() < headEnd + 4 + length) break;
    request.body = data.mid(headEnd + 4, length);
    data = data.mid(headEnd + 4 + length);
    requests.append(request);

    const auto handler = routes_.value({request.method, request.path});
    const WebAnswer answer = handler ? handler(request) : WebAnswer::text("{}", 404);
    const qint64 announced = answer.announcedLength >= 0 ? answer.announcedLength : answer.body.size();
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
    for (const auto& [name, value] : answer.headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(announced) + "\r\n\r\n" + answer.body;
    socket->write(out);
    // On an open connection the client would go on waiting for the missing bytes, so closing is
    // what ends the short answer. Requests still in the buffer go unanswered.
    if (announced != answer.body.size()) {
      socket->disconnectFromHost();
      return;
    }
  }
  socket->setProperty("buffer", data);
}

}  // namespace qlm::test

/*
 * Listens on a loopback port, gathers each connection's bytes until a whole request is there,
 * records it and writes the next queued answer. It all runs on the event loop of the owning
 * thread, so a client on that thread must not block.
 */
#include "support/fake_http_server.h"

#include <QTcpSocket>

namespace qlm::test {

FakeHttpServer::FakeHttpServer() {
  // Port 0 lets the system pick a free one, which baseUrl() reads back.
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

QUrl FakeHttpServer::baseUrl() const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
}

void FakeHttpServer::queueResponse(int status, QByteArray body) {
  responses_.append({status, std::move(body)});
}

void FakeHttpServer::serve(QTcpSocket* socket) {
  // Requests are small: wait until the head and the whole body have arrived.
  QByteArray data = socket->property("buffer").toByteArray() + socket->readAll();
  // A request may come in pieces, so the bytes so far are kept on the socket until the next
  // readyRead.
  socket->setProperty("buffer", data);
  const int headEnd = data.indexOf("\r\n\r\n");
  if (headEnd < 0) return;
  RecordedRequest request;
  const QList<QByteArray> lines = data.left(headEnd).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  request.path = first.value(1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const int colon = lines[i].indexOf(':');
    if (colon > 0)
      request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
  }
  const int length = request.headers.value("content-length", "0").toInt();
  // With the blank line at byte 100 and a Content-Length of 20, nothing is answered before 124
  // bytes are there.
  if (data.size() < headEnd + 4 + length) return;
  request.body = data.mid(headEnd + 4, length);
  socket->setProperty("buffer", data.mid(headEnd + 4 + length));
  requests_.append(request);

  const auto [status, body] =
      responses_.isEmpty() ? qMakePair(200, QByteArray("{}")) : responses_.takeFirst();
  socket->write("HTTP/1.1 " + QByteArray::number(status) +
                " X\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                "\r\n\r\n" + body);
}

}  // namespace qlm::test

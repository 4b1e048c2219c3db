/*
 * Parses GET requests on a loopback port into SeenRequest records and answers them from a queue of
 * scripted outcomes, failures among them. serve() buffers until the head is complete, records the
 * request and hands the next answer to reply(), which leaves the endless kind to sendEndlessly().
 */
#include "support/fake_lrclib_server.h"

#include <sys/socket.h>

#include <QTcpSocket>

namespace qlm::test {
namespace {

// A '+' stays a plus sign, as fromPercentEncoding only resolves %XX.
QString decoded(const QByteArray& part) { return QString::fromUtf8(QByteArray::fromPercentEncoding(part)); }

}  // namespace

QByteArray SeenRequest::header(const QByteArray& name) const {
  const qsizetype i = headerIndex(name);
  return i < 0 ? QByteArray() : headers[i].second;
}

// Finds the first match only; serve() stores names in lower case, so `name` must be given that
// way.
qsizetype SeenRequest::headerIndex(const QByteArray& name) const {
  for (qsizetype i = 0; i < headers.size(); ++i)
    if (headers[i].first == name) return i;
  return -1;
}

FakeLrclibServer::FakeLrclibServer() {
  server_.listen(QHostAddress::LocalHost, 0);
  connect(&server_, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

QUrl FakeLrclibServer::baseUrl() const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()));
}

QUrl FakeLrclibServer::httpsUrl() const {
  return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(server_.serverPort()));
}

void FakeLrclibServer::serve(QTcpSocket* socket) {
  QByteArray data = socket->property("buffer").toByteArray() + socket->readAll();
  // Checked before the search for a blank line, which a handshake need not contain; the attempt
  // does not enter requests_.
  if (data.startsWith('\x16')) {  // a TLS ClientHello: answer as a plain HTTP server would
    socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
    return;
  }
  socket->setProperty("buffer", data);
  const qsizetype headEnd = data.indexOf("\r\n\r\n");
  if (headEnd < 0) return;
  socket->setProperty("buffer", data.mid(headEnd + 4));  // GET requests carry no body

  SeenRequest request;
  const QList<QByteArray> lines = data.left(headEnd).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  const QByteArray target = first.value(1);
  const qsizetype mark = target.indexOf('?');
  request.path = mark < 0 ? target : target.left(mark);
  request.rawQuery = mark < 0 ? QByteArray() : target.mid(mark + 1);
  for (const QByteArray& item : request.rawQuery.split('&')) {
    if (item.isEmpty()) continue;
    const qsizetype eq = item.indexOf('=');
    // "q=a%20b" gives {"q", "a b"}; a bare "q" has eq = -1, and left(-1) returns the whole item.
    request.query.append({decoded(item.left(eq)), eq < 0 ? QString() : decoded(item.mid(eq + 1))});
  }
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0)
      request.headers.append({lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed()});
  }
  requests_.append(request);
  reply(socket,
        answers_.isEmpty() ? FakeAnswer::json(404, R"({"message":"not found"})") : answers_.takeFirst());
}

void FakeLrclibServer::reply(QTcpSocket* socket, const FakeAnswer& a) {
  switch (a.kind) {
    case FakeAnswer::Kind::hang:
      // No byte is sent and the socket stays open, so the client's own timeout has to end the
      // wait.
      return;
    case FakeAnswer::Kind::reset: {
      const linger abortive{1, 0};  // close(2) then sends RST instead of FIN
      ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                   sizeof abortive);
      socket->abort();
      return;
    }
    case FakeAnswer::Kind::endless:
      sendEndlessly(socket);
      return;
    case FakeAnswer::Kind::respond:
    case FakeAnswer::Kind::truncate:
      break;
  }
  // The length names the whole body even when it is cut: of 10 bytes, truncate sends 5 under a
  // Content-Length of 10.
  const QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) +
                          " X\r\nContent-Type: application/json\r\n" +
                          "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n\r\n";
  if (a.kind == FakeAnswer::Kind::truncate) {
    socket->write(head + a.body.left(a.body.size() / 2));
    socket->flush();
    socket->disconnectFromHost();
    return;
  }
  socket->write(head + a.body);
}

void FakeLrclibServer::sendEndlessly(QTcpSocket* socket) {
  constexpr qint64 kChunk = 1 << 20;
  constexpr qint64 kMost = qint64(512) << 20;
  // Without a Content-Length the body lasts until the connection closes, and blanks after "[" are
  // valid JSON so far.
  socket->write("HTTP/1.1 200 X\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n[");
  const QByteArray blanks(kChunk, ' ');
  auto more = [this, socket, blanks] {
    // Runs again on every bytesWritten but adds a chunk only when at most 1 MiB is pending, which
    // holds the queue to about 2 MiB.
    if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > kChunk) return;
    // 512 chunks reach the cap of 536870912 bytes; the count belongs to the server, not to one
    // connection.
    if (endlessBytesSent_ >= kMost) return socket->disconnectFromHost();
    socket->write(blanks);
    endlessBytesSent_ += blanks.size();
  };
  connect(socket, &QTcpSocket::bytesWritten, this, more);
  more();
}

}  // namespace qlm::test

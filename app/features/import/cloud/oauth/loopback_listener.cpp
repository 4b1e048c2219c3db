#include "features/import/cloud/oauth/loopback_listener.h"

#include <QTcpSocket>
#include <QTimer>
#include <stdexcept>

#include "core/utils/clock.h"

namespace qlm {

namespace {

constexpr int flushLimitMs = 5000;  // an answered socket that the browser does not read is dropped

QByteArray reasonOf(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 431:
      return "Request Header Fields Too Large";
    default:
      return "Status";
  }
}

}  // namespace

struct LoopbackListener::Connection {
  QTcpSocket* socket = nullptr;  // owned until answered, then it closes and deletes itself
  QByteArray head;
  std::unique_ptr<ClockTimer> idle;
};

LoopbackListener::LoopbackListener(Handler handler, Clock& clock, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), clock_(clock) {
  connect(&server_, &QTcpServer::newConnection, this, &LoopbackListener::accept);
}

LoopbackListener::~LoopbackListener() { close(); }

bool LoopbackListener::listen(const QHostAddress& address, quint16 port) {
  if (!address.isLoopback()) throw std::invalid_argument("the sign-in listens on loopback addresses only");
  return server_.listen(address, port);
}

void LoopbackListener::close() {
  server_.close();
  while (!connections_.empty()) drop(connections_.back().get());
}

void LoopbackListener::accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    auto connection = std::make_unique<Connection>();
    Connection* c = connection.get();
    c->socket = socket;
    c->idle = clock_.startTimer(idleLimitMs, [this, c] { drop(c); });
    connect(socket, &QTcpSocket::readyRead, this, [this, c] { read(c); });
    connect(socket, &QTcpSocket::disconnected, this, [this, c] { drop(c); });
    connections_.push_back(std::move(connection));
    if (socket->bytesAvailable() > 0) read(c);
  }
}

void LoopbackListener::read(Connection* c) {
  c->head += c->socket->read(maxHeadBytes + 1 - c->head.size());
  const qsizetype end = c->head.indexOf("\r\n\r\n");
  if (end < 0) {
    if (c->head.size() > maxHeadBytes) answer(c, 431, {});
    return;
  }
  const QList<QByteArray> requestLine = c->head.left(c->head.indexOf("\r\n")).split(' ');
  if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
    answer(c, 400, {});
    return;
  }
  const QUrl target = QUrl::fromEncoded(requestLine[1]);
  LoopbackRequest request{requestLine[0], target.path(), QUrlQuery(target)};
  const LoopbackAnswer reply = handler_(request);
  answer(c, reply.status, reply);
  if (reply.then) QTimer::singleShot(0, this, reply.then);
}

void LoopbackListener::answer(Connection* c, int status, const LoopbackAnswer& answer) {
  QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
  for (const auto& [name, value] : answer.headers) out += name + ": " + value + "\r\n";
  out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" +
         answer.body;
  QTcpSocket* socket = c->socket;
  socket->disconnect(this);
  c->socket = nullptr;
  drop(c);
  // From here the socket is on its own: it sends the answer, closes and deletes itself.
  socket->setParent(nullptr);
  connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  QTimer::singleShot(flushLimitMs, socket, [socket] { socket->abort(); });
  socket->write(out);
  socket->disconnectFromHost();
}

void LoopbackListener::drop(Connection* c) {
  const auto it =
      std::find_if(connections_.begin(), connections_.end(), [c](const auto& p) { return p.get() == c; });
  if (it == connections_.end()) return;
  std::unique_ptr<Connection> gone = std::move(*it);
  connections_.erase(it);
  if (gone->socket) {
    gone->socket->disconnect(this);
    gone->socket->abort();
    gone->socket->deleteLater();
  }
}

}  // namespace qlm

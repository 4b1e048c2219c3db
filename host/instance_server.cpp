/*
 * Takes messages from later starts over a local socket, driven by the Qt event loop. Once listen()
 * has opened the socket, acceptWaiting() puts each incoming connection through a limit and a user
 * check and gives those that pass a Connection object, which collects bytes until the frame reader
 * reports the message complete or refused. A complete message is acknowledged before its paths go
 * out through filesForwarded. Completion, refusal, a dropped connection and the timeout all finish
 * in Connection::end(), which gives back the place counted in open_.
 */
#include "host/instance_server.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include "host/forwarded_files.h"
#include "host/host_log.h"
#include "host/posix_socket.h"

namespace qlm::host {

// One connection of a second start: its socket, the frame read so far and its time limit.
class InstanceServer::Connection : public QObject {
 public:
  Connection(QLocalSocket* socket, InstanceServer& server)
      : QObject(&server), server_(server), socket_(socket) {
    socket_->setParent(this);
    connect(socket_, &QLocalSocket::readyRead, this, &Connection::readAvailable);
    connect(socket_, &QLocalSocket::disconnected, this, [this] {
      if (reader_.status() == ForwardedFrameReader::Status::incomplete)
        qCWarning(hostLog) << "single instance: a connection ended before its message was complete";
      end();
    });
    // The timer is bound to this object, so it cannot fire after deletion; ended_ covers a
    // connection that has ended but still awaits deletion.
    QTimer::singleShot(kReadTimeoutMs, this, [this] {
      if (ended_) return;
      qCWarning(hostLog) << "single instance: no complete message within" << kReadTimeoutMs << "ms";
      end();
    });
    // Bytes that came with the connection raise no readyRead of their own.
    QMetaObject::invokeMethod(this, &Connection::readAvailable, Qt::QueuedConnection);
  }

 private:
  void readAvailable() {
    if (ended_) return;
    switch (reader_.append(socket_->readAll())) {
      case ForwardedFrameReader::Status::incomplete:
        return;
      case ForwardedFrameReader::Status::refused:
        qCWarning(hostLog) << "single instance: refused a message with" << reader_.refusal();
        end();
        return;
      case ForwardedFrameReader::Status::complete:
        socket_->write(QByteArray(1, kFilesTaken));
        socket_->flush();
        // The paths are copied out and the connection ended before the signal, so its receivers
        // run with the place already given back.
        const QList<QByteArray> paths = reader_.paths();
        end();
        emit server_.filesForwarded(paths);
        return;
    }
  }

  void end() {
    if (ended_) return;
    ended_ = true;
    // Without this, closing after a timeout would run the disconnected handler, which would log
    // the incomplete message a second time.
    socket_->disconnect(this);
    socket_->disconnectFromServer();
    server_.connectionEnded(this);
  }

  InstanceServer& server_;
  QLocalSocket* socket_;
  ForwardedFrameReader reader_;
  bool ended_ = false;
};

InstanceServer::InstanceServer(QObject* parent) : QObject(parent), server_(std::make_unique<QLocalServer>()) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_.get(), &QLocalServer::newConnection, this, &InstanceServer::acceptWaiting);
}

// Defined here because the header only forward-declares QLocalServer, and unique_ptr needs the
// complete type to delete it.
InstanceServer::~InstanceServer() = default;

bool InstanceServer::listen(const QByteArray& socketPath) {
  const QString path = QString::fromUtf8(socketPath);
  // Left by an instance that was killed: the lock is ours, so nobody listens on it.
  QLocalServer::removeServer(path);
  if (!server_->listen(path)) {
    qCWarning(hostLog).noquote() << "single instance: cannot listen on" << path << ":"
                                 << server_->errorString();
    return false;
  }
  return true;
}

void InstanceServer::acceptWaiting() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    const bool tooMany = open_ >= kMaxConnections;
    if (tooMany || !peerIsThisUser(int(socket->socketDescriptor()))) {
      qCWarning(hostLog) << "single instance: refused a connection"
                         << (tooMany ? "(too many at once)" : "of another user");
      socket->abort();
      socket->deleteLater();
      continue;
    }
    ++open_;
    new Connection(socket, *this);  // a child of this server, deleted when it ends
  }
}

void InstanceServer::connectionEnded(QObject* connection) {
  --open_;
  // Deletion is deferred because the caller is the connection's own end(), whose callers may still
  // be running.
  connection->deleteLater();
}

}  // namespace qlm::host

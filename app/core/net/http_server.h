#pragma once
// Not QtHttpServer, which holds each request's whole body in memory where uploads of large songs
// must stream to disk in bounded memory.
//
// Our small HTTP/1.1 server: a QTcpServer whose connections each run a loop of requests (keep-
// alive, pipelining) and hand every request to one handler coroutine with a streamed body. The
// server bounds the request head, its fields, the body and the time a peer may stay silent, and
// answers broken requests itself (400, 408, 413, 431, 501, 505). A failure inside the handler
// becomes 500 when its answer has not begun and cuts the connection otherwise; it never leaves
// the server. Phone link, phone share and the sign-in loopback each run one.
//
// Runs on the thread's event loop (the UI thread). Owned by its feature; call `stop` and await it
// before destroying the server while handlers may still run, since they refer to their owner.

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <coroutine>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/net/http_request.h"
#include "core/net/http_response.h"
#include "core/net/http_server_settings.h"
#include "core/utils/task.h"

namespace qlm {

class HttpConnection;

/// The listening socket could not be bound (the port is taken, the address is not ours, ...).
class HttpBindError : public std::runtime_error {
 public:
  HttpBindError(QAbstractSocket::SocketError error, const QString& message)
      : std::runtime_error(message.toStdString()), error_(error) {}
  QAbstractSocket::SocketError socketError() const { return error_; }

 private:
  QAbstractSocket::SocketError error_;
};

class HttpServer : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<Task<void>(HttpRequest&, HttpResponse&)>;

  HttpServer(HttpServerSettings settings, Handler handler);
  /// Cuts every connection; handlers still running end on their own.
  ~HttpServer() override;

  /// Binds `settings.address` and `settings.port`. Throws HttpBindError.
  void listen();
  bool isListening() const { return listener_.isListening(); }
  /// The bound port (0 when not listening).
  quint16 port() const { return listener_.serverPort(); }
  /// Stops listening, cuts every open connection and completes when every handler has ended.
  /// Safe when never started.
  Task<void> stop();
  /// Connections whose request loop still runs.
  int openConnections() const;

 private:
  struct Shared {
    HttpServerSettings settings;
    Handler handler;
    int running = 0;
    std::vector<std::coroutine_handle<>> idleWaiters;
  };
  static Task<void> serve(std::shared_ptr<Shared> shared, std::shared_ptr<HttpConnection> connection);
  static Task<bool> serveOne(Shared& shared, std::shared_ptr<HttpConnection> connection, HttpRequestHead head,
                             bool& peerMayBeSending);
  static void ended(Shared& shared);
  void accept();

  std::shared_ptr<Shared> shared_;
  QTcpServer listener_;
  QTimer acceptLater_;  // takes the rest of a crowd that connected at once in the next turn
  std::vector<std::weak_ptr<HttpConnection>> connections_;
};

}  // namespace qlm

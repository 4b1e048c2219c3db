#pragma once
// The sign-in's listener: one HttpServer on a loopback address that answers every request with
// the page its handler picks and closes the connection after it. Request heads are held to 8 KiB
// and a silent or slow peer to 10 s; bodies are never read. Only a loopback address may be
// bound. UI thread only.

#include <QHostAddress>
#include <QList>
#include <functional>

#include "core/net/http_server.h"
#include "core/utils/task.h"

namespace qlm {

struct LoopbackAnswer {
  int status = 404;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  /// Runs on a later turn of the event loop, once the answer was handed to the system (or the
  /// browser left before it could be): the request counts even when its page was not read.
  std::function<void()> then;
};

class LoopbackListener final {
 public:
  /// Picks the answer at once; it must not wait for anything.
  using Handler = std::function<LoopbackAnswer(const HttpRequest&)>;
  static constexpr int maxHeadBytes = 8 * 1024;
  static constexpr int defaultIdleLimitMs = 10'000;

  /// `idleLimitMs` bounds both a peer's silence and the time its request head may take (tests
  /// shorten it). Throws std::invalid_argument for an address that is not a loopback address.
  LoopbackListener(const QHostAddress& address, quint16 port, Handler handler,
                   int idleLimitMs = defaultIdleLimitMs);

  /// False when the port cannot be bound there (in use, no such address).
  bool listen();
  quint16 port() const { return server_.port(); }
  bool isListening() const { return server_.isListening(); }
  /// Connections taken whose request has not been answered and closed yet.
  int openConnections() const { return server_.openConnections(); }
  /// Stops listening, drops every connection whose answer has not been handed over yet and
  /// completes when their handlers have ended; await it before destroying the listener.
  Task<void> close() { return server_.stop(); }

 private:
  static HttpServerSettings settingsFor(const QHostAddress& address, quint16 port, int idleLimitMs);

  HttpServer server_;
};

}  // namespace qlm

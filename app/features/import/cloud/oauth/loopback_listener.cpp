#include "features/import/cloud/oauth/loopback_listener.h"

#include <QTimer>
#include <stdexcept>

#include "core/net/http_stream_error.h"

namespace qlm {

namespace {

// The handler is copied into the request's frame, so a request still running never reaches
// back into a listener that is gone.
Task<void> answerWith(LoopbackListener::Handler handler, HttpRequest& request, HttpResponse& response) {
  LoopbackAnswer answer = handler(request);
  for (const auto& [name, value] : answer.headers) response.headers().set(name, value);
  response.closeAfter();
  try {
    co_await response.send(answer.status, std::move(answer.body));
    co_await response.waitSent();
  } catch (const HttpStreamError&) {
    // The browser left before it read the page; what it asked for still happened.
  }
  if (answer.then) QTimer::singleShot(0, std::move(answer.then));
}

}  // namespace

HttpServerSettings LoopbackListener::settingsFor(const QHostAddress& address, quint16 port, int idleLimitMs) {
  if (!address.isLoopback()) throw std::invalid_argument("the sign-in listens on loopback addresses only");
  HttpServerSettings settings;
  settings.address = address;
  settings.port = port;
  settings.maxHeadBytes = maxHeadBytes;
  settings.idleTimeoutMs = idleLimitMs;
  settings.headTimeoutMs = idleLimitMs;
  return settings;
}

LoopbackListener::LoopbackListener(const QHostAddress& address, quint16 port, Handler handler,
                                   int idleLimitMs)
    : server_(settingsFor(address, port, idleLimitMs),
              [handler = std::move(handler)](HttpRequest& request, HttpResponse& response) {
                return answerWith(handler, request, response);
              }) {}

bool LoopbackListener::listen() {
  try {
    server_.listen();
    return true;
  } catch (const HttpBindError&) {
    return false;
  }
}

}  // namespace qlm

#include "core/net/http_server.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QTimer>

#include "core/net/descriptor_room.h"
#include "core/net/http_connection.h"
#include "core/net/resume_queue.h"
#include "core/ui/background_task.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/log_text.h"
#include "core/utils/task.h"

namespace qlm {

namespace {

// Descriptors that a crowd of peers may take at once (connections and the files they stream).
constexpr int kDescriptorRoom = 1024;
// Connections the system completes and holds until the server accepts them. With the usual 50, a
// crowd of phones that connects at once overflows the queue and most of it must retry a second
// later, or is reset.
constexpr int kListenBacklog = 1024;

// A refusal the server writes itself, before or instead of a handler's answer.
QByteArray plainAnswer(int status) {
  return "HTTP/1.1 " + QByteArray::number(status) + ' ' + HttpResponse::reasonPhrase(status) +
         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

// The answer to a body that failed while the handler read it; 0: nobody is left to answer.
int statusFor(HttpStreamError::Kind kind) {
  switch (kind) {
    case HttpStreamError::Kind::tooLarge:
      return 413;
    case HttpStreamError::Kind::malformed:
      return 400;
    case HttpStreamError::Kind::timedOut:
    case HttpStreamError::Kind::closed:
      return 0;
  }
  return 0;
}

struct IdleWait {
  int& running;
  std::vector<std::coroutine_handle<>>& waiters;
  bool await_ready() const noexcept { return running == 0; }
  void await_suspend(std::coroutine_handle<> handle) { waiters.push_back(handle); }
  void await_resume() const noexcept {}
};

}  // namespace

HttpServer::HttpServer(HttpServerSettings settings, Handler handler)
    : shared_(std::make_shared<Shared>(Shared{std::move(settings), std::move(handler), 0, {}})) {
  connect(&listener_, &QTcpServer::newConnection, this, &HttpServer::accept);
  acceptLater_.setSingleShot(true);
  acceptLater_.setInterval(0);
  connect(&acceptLater_, &QTimer::timeout, this, &HttpServer::accept);
}

HttpServer::~HttpServer() {
  listener_.close();
  for (const auto& weak : connections_)
    if (auto connection = weak.lock()) connection->abort();
}

void HttpServer::listen() {
  listener_.setListenBacklogSize(kListenBacklog);
  if (!listener_.listen(shared_->settings.address, shared_->settings.port))
    throw HttpBindError(listener_.serverError(), listener_.errorString());
  reserveDescriptorRoomInBackground(kDescriptorRoom);
}

int HttpServer::openConnections() const { return shared_->running; }

Task<void> HttpServer::stop() {
  std::shared_ptr<Shared> shared = shared_;
  listener_.close();
  for (const auto& weak : connections_)
    if (auto connection = weak.lock()) connection->abort();
  connections_.clear();
  co_await IdleWait{shared->running, shared->idleWaiters};
}

// A few milliseconds' worth of connections per turn of the loop: the listener holds the rest (and
// the system, once the listener holds a few), so a crowd that connects at once is taken in over
// several turns.
void HttpServer::accept() {
  if (acceptLater_.isActive()) return;
  QElapsedTimer turn;
  turn.start();
  while (listener_.hasPendingConnections()) {
    if (turn.nsecsElapsed() >= ResumeQueue::kTurnBudgetNs / 2) {
      acceptLater_.start();
      return;
    }
    QTcpSocket* socket = listener_.nextPendingConnection();
    auto connection = std::make_shared<HttpConnection>(socket, shared_->settings.idleTimeoutMs);
    std::erase_if(connections_, [](const auto& weak) { return weak.expired(); });
    connections_.push_back(connection);
    ++shared_->running;
    runInBackground(serve(shared_, std::move(connection)), lcNet, QStringLiteral("http work"));
  }
}

void HttpServer::ended(Shared& shared) {
  if (--shared.running > 0) return;
  for (std::coroutine_handle<> waiter : std::exchange(shared.idleWaiters, {}))
    QTimer::singleShot(0, [waiter] { waiter.resume(); });
}

Task<void> HttpServer::serve(std::shared_ptr<Shared> shared, std::shared_ptr<HttpConnection> connection) {
  // A crowd that connects at once starts a few milliseconds' worth per turn of the loop.
  co_await ResumeQueue::instance().turn(connection.get());
  const HttpServerSettings& settings = shared->settings;
  HttpHeadParser parser(settings.maxHeadBytes, settings.maxHeaderFields);
  bool peerMayBeSending = false;
  try {
    while (connection->isOpen()) {
      HttpHeadParser::Status status = HttpHeadParser::Status::needMore;
      bool timing = false;
      bool streamEnded = false;
      while (true) {
        status = parser.feed(connection->pending());
        if (status != HttpHeadParser::Status::needMore) break;
        // From its first byte on, a head has a deadline: trickling bytes keep a connection from
        // being idle, not from being slow.
        if (parser.started() && !timing) {
          connection->setDeadline(settings.headTimeoutMs, "the request head took too long", plainAnswer(408));
          timing = true;
        }
        const bool more = co_await connection->fill(64 * 1024);
        if (!more) {
          streamEnded = true;
          break;
        }
      }
      connection->clearDeadline();
      if (streamEnded) break;
      if (status == HttpHeadParser::Status::failed) {
        QByteArray answer = plainAnswer(parser.failureStatus());
        co_await connection->write(std::move(answer));
        peerMayBeSending = true;
        break;
      }
      const bool goOn = co_await serveOne(*shared, connection, parser.take(), peerMayBeSending);
      if (!goOn) break;
    }
  } catch (const HttpStreamError&) {
    // The peer went, fell silent, or the server stopped: there is nobody left to answer.
  }
  co_await connection->close(peerMayBeSending);
  ended(*shared);
}

Task<bool> HttpServer::serveOne(Shared& shared, std::shared_ptr<HttpConnection> connection,
                                HttpRequestHead head, bool& peerMayBeSending) {
  HttpRequest request(connection, std::move(head), shared.settings.maxBodyBytes);
  HttpResponse response(connection, request);
  if (request.framingError() != 0) {
    co_await response.send(request.framingError());
    peerMayBeSending = true;
    co_return false;
  }
  int failedWith = 0;
  bool cut = false;
  try {
    Task<void> handling = shared.handler(request, response);
    co_await std::move(handling);
  } catch (const OwnerGone&) {
    cut = true;  // what answered the request went while it waited: nobody is left to finish it
  } catch (const HttpStreamError& e) {
    failedWith = statusFor(e.kind());
    cut = failedWith == 0;
  } catch (const std::exception& e) {
    qCWarning(lcNet).noquote() << escapedForLog(QStringLiteral("http: %1 %2 failed: %3")
                                                    .arg(QString::fromLatin1(request.method()),
                                                         QString::fromLatin1(request.path()),
                                                         QString::fromUtf8(e.what())));
    failedWith = 500;
  }
  if (cut || failedWith != 0 || !response.finished()) {
    if (cut || response.headSent() || !connection->isOpen()) {
      connection->abort();
      co_return false;
    }
    co_await response.send(failedWith != 0 ? failedWith : 500);
  }
  peerMayBeSending = !request.bodyDone();
  co_return !response.closesConnection() && connection->isOpen();
}

}  // namespace qlm

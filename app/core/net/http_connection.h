#pragma once
// One accepted TCP connection of an HttpServer, as the request loop, HttpRequest and HttpResponse
// see it: buffered reads that suspend until bytes arrive, writes that suspend while the peer is
// slow to take them, and the two time-outs (idle, and a hard deadline such as the request head's).
//
// Suspended coroutines are resumed from the event loop, never from inside a socket signal, so a
// handler may close or abort the connection at any point. The request loop's task owns the
// connection (shared); the server keeps a weak reference to abort it. UI thread only.

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <coroutine>
#include <optional>

#include "core/net/http_stream_error.h"
#include "core/utils/task.h"

namespace qlm {

class HttpConnection : public QObject {
  Q_OBJECT

 public:
  /// Takes a connected socket; the socket stays a child of its current parent.
  HttpConnection(QTcpSocket* socket, int idleTimeoutMs);
  ~HttpConnection() override;

  QHostAddress peerAddress() const { return peerAddress_; }

  /// Bytes received and not yet consumed.
  QByteArray& pending() { return pending_; }
  /// Appends at least one byte from the peer to `pending`, waiting for it; false at the end of
  /// the stream. Throws HttpStreamError (timedOut, closed) when the connection failed.
  Task<bool> fill(qint64 max);
  /// Up to `max` bytes, from `pending` first; empty at the end of the stream. Throws like fill.
  Task<QByteArray> readSome(qint64 max);

  /// Queues bytes for the peer and waits while more than a few MiB are still unsent.
  /// Throws HttpStreamError (closed, timedOut) when the peer is gone.
  Task<void> write(QByteArray bytes);
  /// Completes once every queued byte was handed to the system. Throws like write.
  Task<void> drained();
  /// Queues bytes without waiting (small control messages such as "100 Continue").
  void writeNow(const QByteArray& bytes);

  /// A hard deadline from now on (the request head); the connection fails with `timedOut` when
  /// it passes, after sending `farewell` (an answer such as 408) when given. Cleared by
  /// clearDeadline.
  void setDeadline(int ms, const char* what, QByteArray farewell = {});
  void clearDeadline();

  /// Closes after every queued byte went out; when the peer may still be sending (an unread
  /// body), it first stops sending and reads for a short while, so that the peer sees the answer
  /// rather than a reset.
  Task<void> close(bool peerMayBeSending);
  /// Cuts the connection at once; every waiting read or write fails with `closed`.
  void abort();
  bool isOpen() const { return socket_ && !failure_ && !peerGone_; }

 private:
  struct Wait {
    HttpConnection& connection;
    std::coroutine_handle<>& slot;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) noexcept;
    void await_resume() const noexcept {}
  };
  Wait waitFor(std::coroutine_handle<>& slot) { return Wait{*this, slot}; }
  void wake(std::coroutine_handle<>& slot);
  void wakeAll();
  void fail(HttpStreamError::Kind kind, const char* message);
  void throwIfFailed() const;
  void armTimer();
  void checkTimers();
  void onReadable();
  void onWritten();
  void onGone();

  QPointer<QTcpSocket> socket_;
  QHostAddress peerAddress_;
  QByteArray pending_;
  std::coroutine_handle<> inputWaiter_;
  std::coroutine_handle<> outputWaiter_;
  std::optional<HttpStreamError> failure_;
  bool peerGone_ = false;
  bool drainFully_ = false;  // a waiting writer wants every queued byte out, not just most
  int idleTimeoutMs_;
  QElapsedTimer sinceProgress_;
  QElapsedTimer clock_;
  qint64 deadlineAt_ = -1;
  const char* deadlineWhat_ = "";
  QByteArray deadlineFarewell_;
  QTimer timer_;
};

}  // namespace qlm

#include "core/net/http_connection.h"

#include <sys/socket.h>

#include <algorithm>

#include "core/net/resume_queue.h"
#include "core/utils/task.h"

namespace qlm {

namespace {

// The socket buffers this much of the peer's data before TCP flow control holds the peer back.
constexpr qint64 kReadBuffer = 1024 * 1024;
// A write waits while more than this is queued and goes on once the queue fell below kLowWater.
constexpr qint64 kHighWater = 4 * 1024 * 1024;
constexpr qint64 kLowWater = 1024 * 1024;
// The most bytes one turn of the loop hands to the system for one write.
constexpr qsizetype kWriteSlice = 64 * 1024;
// How long a closing connection keeps reading what the peer still sends, so it sees our answer.
constexpr int kLingerMs = 2000;

QHostAddress plainAddress(const QHostAddress& address) {
  bool isV4 = false;
  const quint32 v4 = address.toIPv4Address(&isV4);
  return isV4 ? QHostAddress(v4) : address;
}

}  // namespace

HttpConnection::HttpConnection(QTcpSocket* socket, int idleTimeoutMs)
    : socket_(socket), peerAddress_(plainAddress(socket->peerAddress())), idleTimeoutMs_(idleTimeoutMs) {
  socket->setReadBufferSize(kReadBuffer);
  connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadable);
  connect(socket, &QTcpSocket::bytesWritten, this, &HttpConnection::onWritten);
  connect(socket, &QTcpSocket::disconnected, this, &HttpConnection::onGone);
  connect(socket, &QTcpSocket::errorOccurred, this, &HttpConnection::onGone);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &HttpConnection::checkTimers);
  clock_.start();
  sinceProgress_.start();
}

HttpConnection::~HttpConnection() {
  if (socket_) {
    socket_->disconnect(this);
    socket_->abort();
    socket_->deleteLater();
  }
}

void HttpConnection::Wait::await_suspend(std::coroutine_handle<> handle) noexcept {
  slot = handle;
  connection.sinceProgress_.restart();
  connection.armTimer();
}

void HttpConnection::wake(std::coroutine_handle<>& slot) {
  if (!slot) return;
  // Resume from the event loop: the waker may be a socket signal or a caller that goes on. The
  // queue shares each turn between all the connections that are ready.
  ResumeQueue::instance().post(this, std::exchange(slot, {}));
}

void HttpConnection::wakeAll() {
  wake(inputWaiter_);
  wake(outputWaiter_);
}

void HttpConnection::fail(HttpStreamError::Kind kind, const char* message) {
  if (failure_) return;
  failure_.emplace(kind, message);
  timer_.stop();
  if (socket_) socket_->abort();
  wakeAll();
}

void HttpConnection::throwIfFailed() const {
  if (failure_) throw *failure_;
}

Task<bool> HttpConnection::fill(qint64 max) {
  while (true) {
    throwIfFailed();
    if (socket_ && socket_->isOpen() && socket_->bytesAvailable() > 0) {
      QByteArray more = socket_->read(max);
      if (pending_.isEmpty()) {
        pending_ = std::move(more);
      } else {
        pending_.append(more);
      }
      co_return true;
    }
    if (peerGone_ || !socket_) co_return false;
    co_await waitFor(inputWaiter_);
  }
}

Task<QByteArray> HttpConnection::readSome(qint64 max) {
  if (pending_.isEmpty()) {
    const bool more = co_await fill(max);
    if (!more) co_return QByteArray();
  }
  if (pending_.size() <= max) co_return std::exchange(pending_, QByteArray());
  QByteArray part = pending_.left(max);
  pending_.remove(0, max);
  co_return part;
}

Task<void> HttpConnection::write(QByteArray bytes) {
  qsizetype at = 0;
  while (true) {
    throwIfFailed();
    if (peerGone_ || !socket_)
      throw HttpStreamError(HttpStreamError::Kind::closed, "the peer closed the connection");
    // Handing bytes to the system costs the thread in proportion (on a loopback, the receiver's
    // side too): a large write goes a slice per turn of the loop, shared with the other
    // connections by the resume queue.
    const qsizetype length = std::min(bytes.size() - at, kWriteSlice);
    socket_->write(length == bytes.size() ? bytes : bytes.sliced(at, length));
    socket_->flush();
    at += length;
    while (socket_ && socket_->bytesToWrite() > kHighWater) {
      co_await waitFor(outputWaiter_);
      throwIfFailed();
      if (peerGone_) throw HttpStreamError(HttpStreamError::Kind::closed, "the peer closed the connection");
    }
    if (at >= bytes.size()) co_return;
    co_await ResumeQueue::instance().turn(this);
  }
}

Task<void> HttpConnection::drained() {
  drainFully_ = true;
  while (socket_ && socket_->bytesToWrite() > 0) {
    throwIfFailed();
    if (peerGone_) throw HttpStreamError(HttpStreamError::Kind::closed, "the peer closed the connection");
    co_await waitFor(outputWaiter_);
  }
  drainFully_ = false;
  throwIfFailed();
}

void HttpConnection::writeNow(const QByteArray& bytes) {
  if (isOpen()) socket_->write(bytes);
}

void HttpConnection::setDeadline(int ms, const char* what, QByteArray farewell) {
  deadlineAt_ = clock_.elapsed() + ms;
  deadlineWhat_ = what;
  deadlineFarewell_ = std::move(farewell);
  timer_.stop();
  armTimer();
}

void HttpConnection::clearDeadline() {
  deadlineAt_ = -1;
  deadlineFarewell_.clear();
}

void HttpConnection::armTimer() {
  // A timer that fires early only re-arms itself, so one already running is left alone.
  if (timer_.isActive() || failure_) return;
  qint64 due = -1;
  if (deadlineAt_ >= 0) due = std::max<qint64>(0, deadlineAt_ - clock_.elapsed());
  if (inputWaiter_ || outputWaiter_) {
    const qint64 idleDue = std::max<qint64>(0, idleTimeoutMs_ - sinceProgress_.elapsed());
    due = due < 0 ? idleDue : std::min(due, idleDue);
  }
  if (due >= 0) timer_.start(static_cast<int>(std::min<qint64>(due, 24 * 3600 * 1000)));
}

void HttpConnection::checkTimers() {
  if (deadlineAt_ >= 0 && clock_.elapsed() >= deadlineAt_) {
    if (!deadlineFarewell_.isEmpty() && isOpen()) {
      socket_->write(deadlineFarewell_);
      socket_->flush();
    }
    fail(HttpStreamError::Kind::timedOut, deadlineWhat_);
    return;
  }
  if ((inputWaiter_ || outputWaiter_) && sinceProgress_.elapsed() >= idleTimeoutMs_) {
    fail(HttpStreamError::Kind::timedOut, "the peer was silent for too long");
    return;
  }
  armTimer();
}

void HttpConnection::onReadable() {
  sinceProgress_.restart();
  wake(inputWaiter_);
}

void HttpConnection::onWritten() {
  sinceProgress_.restart();
  if (socket_ && socket_->bytesToWrite() <= (drainFully_ ? 0 : kLowWater)) wake(outputWaiter_);
}

void HttpConnection::onGone() {
  peerGone_ = true;
  wakeAll();
}

Task<void> HttpConnection::close(bool peerMayBeSending) {
  drainFully_ = true;
  try {
    while (isOpen() && socket_->bytesToWrite() > 0) {
      co_await waitFor(outputWaiter_);
      throwIfFailed();
    }
    if (peerMayBeSending && isOpen()) {
      ::shutdown(static_cast<int>(socket_->socketDescriptor()), SHUT_WR);
      setDeadline(kLingerMs, "closing");
      while (true) {
        pending_.clear();
        const bool more = co_await fill(64 * 1024);
        if (!more) break;
      }
    }
  } catch (const HttpStreamError&) {
    // Nothing more can reach the peer; the socket goes below.
  }
  timer_.stop();
  if (socket_) {
    socket_->disconnect(this);
    if (socket_->state() == QAbstractSocket::ConnectedState && !failure_) {
      socket_->disconnectFromHost();
    } else {
      socket_->abort();
    }
    socket_->deleteLater();
    socket_ = nullptr;
  }
}

void HttpConnection::abort() {
  fail(HttpStreamError::Kind::closed, "the connection was closed by the server");
}

}  // namespace qlm

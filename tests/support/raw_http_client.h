#pragma once
// A raw TCP client for byte-exact tests of our HTTP servers: it sends exactly the bytes given
// (whole, or trickled), and collects exactly what the server answers, while the test's event loop
// keeps serving.

#include <QByteArray>
#include <QTcpSocket>

namespace qlm::test {

class RawHttpClient {
 public:
  /// Connects to 127.0.0.1:`port`; check `connected()`.
  explicit RawHttpClient(quint16 port);
  bool connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

  void send(const QByteArray& bytes);
  /// Waits until the answer so far holds `text`, or `timeoutMs` passed; true when it does.
  bool waitFor(const QByteArray& text, int timeoutMs = 10'000);
  /// Waits until the server closed the connection; true when it did within `timeoutMs`.
  bool waitForClose(int timeoutMs = 10'000);
  /// Reads one whole answer (head and a Content-Length body) off the received bytes; empty when
  /// none arrived within `timeoutMs`.
  QByteArray takeResponse(int timeoutMs = 10'000);
  /// Everything received and not yet taken.
  QByteArray received();
  bool isClosed() const { return closed_; }

 private:
  void collect();

  QTcpSocket socket_;
  QByteArray received_;
  bool closed_ = false;
};

}  // namespace qlm::test

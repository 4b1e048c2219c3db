#pragma once
// The least HTTP server that the browser sign-in needs: it listens on one loopback address and
// port, reads the head of each request (at most 8 KiB, 10 s per connection), asks its handler for
// the answer and sends it with "Connection: close". Request bodies are not read. Only a loopback
// address may be bound. UI thread only.

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrlQuery>
#include <functional>

namespace qlm {

class Clock;

struct LoopbackRequest {
  QByteArray method;
  QString path;
  QUrlQuery query;
};

struct LoopbackAnswer {
  int status = 404;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  /// Runs after the answer was handed to the socket, on a later turn of the event loop.
  std::function<void()> then;
};

class LoopbackListener final : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<LoopbackAnswer(const LoopbackRequest&)>;
  static constexpr int maxHeadBytes = 8 * 1024;
  static constexpr qint64 idleLimitMs = 10'000;

  /// `clock` must outlive the listener.
  LoopbackListener(Handler handler, Clock& clock, QObject* parent = nullptr);
  ~LoopbackListener() override;

  /// False when the port cannot be bound there (in use, no such address); throws
  /// std::invalid_argument for an address that is not a loopback address.
  bool listen(const QHostAddress& address, quint16 port);
  quint16 port() const { return server_.serverPort(); }
  bool isListening() const { return server_.isListening(); }
  /// Stops accepting new connections; those already open are still answered.
  void stopAccepting() { server_.close(); }
  /// Stops listening and drops every connection that has not been answered yet; answers already
  /// sent are still delivered.
  void close();

 private:
  struct Connection;
  void accept();
  void read(Connection* connection);
  void answer(Connection* connection, int status, const LoopbackAnswer& answer);
  void drop(Connection* connection);

  Handler handler_;
  Clock& clock_;
  QTcpServer server_;
  std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace qlm

#pragma once
// A loopback stand-in for the LRCLIB service: records every request (path, decoded query items
// in order, headers in order) and answers each with the next queued answer, which may also hang,
// reset the connection, cut the body short or send a body without end. A TLS handshake is answered in plain
// HTTP, as a misconfigured server would, so an https URL to it fails the handshake.

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QUrl>
#include <utility>

namespace qlm::test {

struct FakeAnswer {
  enum class Kind { respond, hang, reset, truncate, endless };
  Kind kind = Kind::respond;
  int status = 200;
  QByteArray body;

  static FakeAnswer json(int status, QByteArray body) { return {Kind::respond, status, std::move(body)}; }
  static FakeAnswer hang() { return {Kind::hang, 0, {}}; }
  static FakeAnswer reset() { return {Kind::reset, 0, {}}; }
  /// Announces the whole body but sends only its first half, then closes.
  static FakeAnswer truncated(QByteArray body) { return {Kind::truncate, 200, std::move(body)}; }
  /// A 200 answer whose body goes on, as fast as the client takes it, until the client hangs up
  /// (or 512 MiB were sent).
  static FakeAnswer endless() { return {Kind::endless, 200, {}}; }
};

struct SeenRequest {
  QByteArray method;
  QByteArray path;      // without the query
  QByteArray rawQuery;  // as sent, still percent-encoded
  QList<std::pair<QString, QString>> query;
  QList<std::pair<QByteArray, QByteArray>> headers;  // names in lower case

  QByteArray header(const QByteArray& name) const;
  qsizetype headerIndex(const QByteArray& name) const;
};

class FakeLrclibServer : public QObject {
  Q_OBJECT

 public:
  FakeLrclibServer();
  QUrl baseUrl() const;
  /// The same port under https, for the failed-handshake case.
  QUrl httpsUrl() const;
  /// Queues the answer to the next request; without one a request gets 404.
  void answer(FakeAnswer a) { answers_.append(std::move(a)); }
  const QList<SeenRequest>& requests() const { return requests_; }
  /// The bytes of endless bodies sent so far.
  qint64 endlessBytesSent() const { return endlessBytesSent_; }

 private:
  void serve(QTcpSocket* socket);
  void reply(QTcpSocket* socket, const FakeAnswer& a);
  void sendEndlessly(QTcpSocket* socket);

  QTcpServer server_;
  QList<SeenRequest> requests_;
  QList<FakeAnswer> answers_;
  qint64 endlessBytesSent_ = 0;
};

}  // namespace qlm::test

#pragma once
// A loopback HTTP/1.1 server for tests of web clients: records every request and answers with the
// statuses queued by the test (200 with an empty JSON object when none is queued).

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QUrl>

namespace qlm::test {

struct RecordedRequest {
  QByteArray method;
  QByteArray path;
  QMap<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;
};

class FakeHttpServer : public QObject {
  Q_OBJECT

 public:
  FakeHttpServer();
  QUrl baseUrl() const;
  void queueResponse(int status, QByteArray body = "{}");
  const QList<RecordedRequest>& requests() const { return requests_; }

 private:
  void serve(QTcpSocket* socket);

  QTcpServer server_;
  QList<RecordedRequest> requests_;
  QList<QPair<int, QByteArray>> responses_;
};

}  // namespace qlm::test

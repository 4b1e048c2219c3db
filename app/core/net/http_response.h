#pragma once
// The answer to one request: a status, header fields and a body that is either given whole, a
// file streamed from the disk, or pieces written as they come. Content-Length is set for whole
// and file bodies; a streamed body of unknown length goes chunked. The head announces
// "Connection: close" when the connection cannot carry another request (the peer asked, or the
// request body was not read to its end). Handed to the handler by HttpServer. UI thread only.

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <memory>

#include "core/net/http_headers.h"
#include "core/utils/task.h"

namespace qlm {

class HttpConnection;
class HttpRequest;

class HttpResponse {
 public:
  HttpResponse(std::shared_ptr<HttpConnection> connection, HttpRequest& request);

  int status() const { return status_; }
  void setStatus(int status) { status_ = status; }
  HttpHeaders& headers() { return headers_; }

  /// Sends the status, the fields and the whole body, and finishes the answer.
  Task<void> send(int status, QByteArray body = {});
  /// Status 200, "application/json; charset=utf-8" and the compact JSON text.
  Task<void> sendJson(const QJsonDocument& json);
  /// The same for JSON text made by the caller (ordered keys).
  Task<void> sendJson(QByteArray json);
  /// Sends the first `length` bytes of a file with the current status and fields, reading it on a
  /// worker. Throws FileError when the file cannot be read or is shorter than `length` (after
  /// the head went out: the connection is then cut), HttpStreamError when the peer goes.
  Task<void> sendFile(const QString& path, qint64 length);

  /// Sends the head for a body of `length` bytes (-1: unknown, sent chunked).
  Task<void> begin(qint64 length);
  Task<void> write(QByteArray piece);
  /// Ends a body begun with `begin`.
  Task<void> finish();

  /// Completes once the whole answer was handed to the system (a bye that must reach the phone
  /// before the link forgets it).
  Task<void> waitSent();

  bool headSent() const { return headSent_; }
  bool finished() const { return finished_; }
  /// True when the connection closes after this answer.
  bool closesConnection() const { return closes_; }
  /// Announces "Connection: close" and ends the connection after this answer; call it before
  /// the head goes out.
  void closeAfter() { closes_ = true; }

  static QByteArray reasonPhrase(int status);

 private:
  QByteArray head(qint64 length);

  std::shared_ptr<HttpConnection> connection_;
  HttpRequest& request_;
  int status_ = 200;
  HttpHeaders headers_;
  bool headSent_ = false;
  bool finished_ = false;
  bool chunked_ = false;
  bool closes_ = false;
  qint64 remaining_ = 0;
};

}  // namespace qlm

#pragma once
// One request as its handler sees it: the head, the peer's address, helpers for the query, and
// the body as a stream of decoded pieces (Content-Length or chunked framing), never held whole.
// The first read of a body answers "Expect: 100-continue" when the answer has not begun.
// Handed to the handler by HttpServer; valid until the handler's task ends. UI thread only.

#include <qcoro/qcorotask.h>
#include <QHostAddress>
#include <QString>
#include <memory>
#include <optional>

#include "core/net/chunked_decoder.h"
#include "core/net/http_request_head.h"
#include "core/utils/task.h"

namespace qlm {

class HttpConnection;

class HttpRequest {
 public:
  static constexpr qint64 defaultPiece = 256 * 1024;

  HttpRequest(std::shared_ptr<HttpConnection> connection, HttpRequestHead head, qint64 maxBodyBytes);

  /// 0 when the head announces its body soundly; otherwise the status to refuse it with (400 for
  /// a bad or doubled length or both framings at once, 501 for a transfer coding other than chunked).
  int framingError() const { return framingError_; }

  const QByteArray& method() const { return head_.method; }
  /// The path, still percent-encoded, without the query.
  const QByteArray& path() const { return head_.path; }
  const QByteArray& query() const { return head_.query; }
  const HttpHeaders& headers() const { return head_.headers; }
  std::optional<QByteArray> header(const QByteArray& name) const { return head_.headers.value(name); }
  /// The peer's address (IPv4 addresses in their plain form, never IPv4-mapped).
  QHostAddress remoteAddress() const;
  /// The value of a query parameter, decoded as an HTML form does ("+" is a blank, UTF-8 percent
  /// escapes); none when the parameter is absent or its escapes are broken.
  std::optional<QString> queryValue(const QByteArray& name) const;
  /// The Content-Length, or -1 when the body is chunked or absent.
  qint64 declaredLength() const { return framing_ == Framing::length ? declared_ : -1; }
  /// True when the peer asked to close the connection after this answer (or speaks HTTP/1.0).
  bool wantsClose() const;

  /// The next piece of the body, at most `max` bytes; empty at its end. Throws HttpStreamError:
  /// `closed` when the peer stops before the announced end, `malformed` for broken chunk framing,
  /// `tooLarge` past the server's body limit, `timedOut` when the peer falls silent.
  Task<QByteArray> read(qint64 max = defaultPiece);
  /// Reads the rest of the body and drops it. Throws like read.
  Task<void> drain();
  bool bodyDone() const { return done_; }
  qint64 bodyBytesRead() const { return received_; }
  /// Called by HttpResponse when the answer's head goes out: no "100 Continue" after that.
  void noteAnswerStarted();

 private:
  enum class Framing { none, length, chunked };
  void checkFraming();
  void count(qint64 bytes);
  void answerContinue();

  std::shared_ptr<HttpConnection> connection_;
  HttpRequestHead head_;
  qint64 maxBodyBytes_;
  Framing framing_ = Framing::none;
  qint64 declared_ = 0;
  qint64 received_ = 0;
  bool done_ = true;
  bool continueAnswered_ = false;
  bool answerStarted_ = false;
  int framingError_ = 0;
  ChunkedDecoder chunks_;
};

}  // namespace qlm

#pragma once
// The small HTTP client interface that every request of the cloud code goes through. A response
// is streamed: the head (status, headers) arrives first and the body is read chunk by chunk, so
// a song is never held in memory whole. Layers stack on it: the network client (QtNetwork), the
// patient client (time limits) and the authorized client of one account (its token).
// UI thread only.

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/utils/task.h"
#include "features/import/cloud/one_shot.h"

namespace qlm {

struct CloudHttpRequest {
  QByteArray method = "GET";
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  /// False: a 3xx answer is given to the caller as it is.
  bool followRedirects = true;
  /// Aborts the request (and its body) when completed; may be none.
  std::optional<CancelSignal> abort;

  /// Sets a header, replacing earlier values of that name (compared without regard to case).
  void setHeader(const QByteArray& name, const QByteArray& value);
  QByteArray header(const QByteArray& name) const;
};

/// A request that failed without an answer: a network error, a time limit, an abort, a refused
/// URL. The text names the URL without its query (queries may carry links meant for one user).
class HttpFailure : public std::runtime_error {
 public:
  HttpFailure(const QString& message, const QUrl& url);
  /// The failure without the URL ("no answer in 30 s").
  const QString& message() const { return message_; }
  const QUrl& url() const { return url_; }

 private:
  QString message_;
  QUrl url_;
};

struct HttpHead {
  int status = 0;
  qint64 contentLength = -1;  ///< -1 when the answer gives none
  QList<QPair<QByteArray, QByteArray>> headers;
  QUrl url;  ///< the URL that answered (after redirects the client followed)
};

class CloudHttpResponse {
 public:
  explicit CloudHttpResponse(HttpHead head) : head_(std::move(head)) {}
  virtual ~CloudHttpResponse() = default;
  CloudHttpResponse(const CloudHttpResponse&) = delete;
  CloudHttpResponse& operator=(const CloudHttpResponse&) = delete;

  int status() const { return head_.status; }
  qint64 contentLength() const { return head_.contentLength; }
  const QUrl& url() const { return head_.url; }
  const HttpHead& head() const { return head_; }
  /// The first value of a header (name compared without regard to case); empty when absent.
  QByteArray header(const QByteArray& name) const;

  /// The next part of the body; none at its end. Throws HttpFailure when the transfer fails.
  virtual Task<std::optional<QByteArray>> nextChunk() = 0;
  /// Stops the transfer; a pending or later nextChunk fails.
  virtual void close() = 0;

  /// The whole remaining body.
  Task<QByteArray> readAll();
  /// Reads the remaining body and drops it.
  Task<> discard();

 private:
  HttpHead head_;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  /// Sends the request and completes when the answer's head has arrived. A status outside 2xx
  /// is an answer, not a failure; failures are HttpFailure (or the layer's own).
  virtual Task<std::unique_ptr<CloudHttpResponse>> send(CloudHttpRequest request) = 0;
};

/// A response whose body is already in memory (given as one chunk).
class BufferedResponse final : public CloudHttpResponse {
 public:
  BufferedResponse(HttpHead head, QByteArray body)
      : CloudHttpResponse(std::move(head)), body_(std::move(body)) {}
  Task<std::optional<QByteArray>> nextChunk() override;
  void close() override { closed_ = true; }

 private:
  QByteArray body_;
  bool given_ = false;
  bool closed_ = false;
};

}  // namespace qlm

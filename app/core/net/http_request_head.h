#pragma once
// The head of one HTTP/1.x request (request line and header fields) and its incremental parser.
// The parser takes bytes as they arrive, never holds more than its limit, and reports the status
// with which a broken or oversized head is refused (400, 431 or 505). Lines end in CRLF: a bare
// line feed fails the head as soon as it arrives.

#include <QByteArray>

#include "core/net/http_headers.h"

namespace qlm {

struct HttpRequestHead {
  QByteArray method;
  QByteArray target;     ///< as sent
  QByteArray path;       ///< the target up to "?", still percent-encoded
  QByteArray query;      ///< the text after "?", without it; empty when there is none
  int minorVersion = 1;  ///< HTTP/1.0 or HTTP/1.1
  HttpHeaders headers;
};

class HttpHeadParser {
 public:
  enum class Status { needMore, done, failed };

  /// `maxHeadBytes` bounds the request line and the header fields together; `maxFields` their count.
  explicit HttpHeadParser(int maxHeadBytes, int maxFields = 100);

  /// Takes bytes from the front of `input` (what belongs to the next message stays there).
  Status feed(QByteArray& input);
  /// True once any byte of a head has arrived (blank lines before a request do not count).
  bool started() const { return !head_.isEmpty(); }
  /// The status to answer a failed head with.
  int failureStatus() const { return failureStatus_; }
  /// The parsed head after `done`; the parser is ready for the next head.
  HttpRequestHead take();

 private:
  Status parse(const QByteArray& head);
  Status fail(int status);

  int maxHeadBytes_;
  int maxFields_;
  QByteArray head_;
  qsizetype scanned_ = 0;
  HttpRequestHead parsed_;
  int failureStatus_ = 400;
};

}  // namespace qlm

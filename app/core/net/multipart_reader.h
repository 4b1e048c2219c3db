#pragma once
// Reads a request's multipart body part by part while it streams in: the headers of each part,
// then its content in pieces. Only what the parser holds back (less than a delimiter) and the
// current piece are in memory. Owned by the handler of one request, next to its HttpRequest.

#include <qcoro/qcorotask.h>
#include <QList>
#include <functional>
#include <optional>

#include "core/net/http_headers.h"
#include "core/net/multipart_parser.h"
#include "core/utils/task.h"

namespace qlm {

class HttpRequest;

class MultipartReader {
 public:
  /// `onArrival` sees the length of every piece of the raw body before it is parsed, and may
  /// throw to stop reading (an upload's own limit).
  MultipartReader(HttpRequest& request, const QByteArray& boundary,
                  std::function<void(qint64 bytes)> onArrival = {});

  /// The header fields of the next part, after skipping what is left of the current one; none
  /// after the last part (the rest of the body has then been read). Throws HttpStreamError, with
  /// `malformed` for a broken body or one that ends before its closing delimiter.
  Task<std::optional<HttpHeaders>> nextPart();
  /// The next piece of the current part's content; empty at its end. Throws like nextPart.
  Task<QByteArray> read();
  /// Reads the rest of the current part and drops it.
  Task<void> skip();

 private:
  Task<void> pump();

  HttpRequest& request_;
  MultipartParser parser_;
  std::function<void(qint64)> onArrival_;
  QList<MultipartEvent> events_;
  bool inPart_ = false;
  bool bodyEnded_ = false;
};

/// The group of the first match of name="([^"]*)" in a Content-Disposition value, matched with
/// case; none when there is none.
std::optional<QString> dispositionName(const QByteArray& disposition);

}  // namespace qlm

/*
 * Pulls body pieces from the request through the parser into a queue of events, from which
 * `nextPart` and `read` take what they need. The body is read only when that queue is empty, and
 * `inPart_` records whether content of a part is still to come.
 */
#include "core/net/multipart_reader.h"

#include "core/net/http_request.h"
#include "core/net/http_stream_error.h"
#include "core/utils/task.h"

namespace qlm {

MultipartReader::MultipartReader(HttpRequest& request, const QByteArray& boundary,
                                 std::function<void(qint64)> onArrival)
    : request_(request), parser_(boundary), onArrival_(std::move(onArrival)) {}

// Returns with at least one event queued, or with an empty queue once the body has ended; the
// callers take an empty queue as the end.
Task<void> MultipartReader::pump() {
  while (events_.isEmpty()) {
    if (bodyEnded_) co_return;
    QByteArray piece = co_await request_.read();
    if (piece.isEmpty()) {
      bodyEnded_ = true;
      if (!parser_.finished())
        throw HttpStreamError(HttpStreamError::Kind::malformed,
                              "the multipart body ended before its last part");
      co_return;
    }
    if (onArrival_) onArrival_(piece.size());
    if (!parser_.feed(piece, events_))
      throw HttpStreamError(HttpStreamError::Kind::malformed, "the multipart body is malformed");
    // The epilogue is read to the end of the body, so the connection can carry another request.
    if (parser_.finished() && events_.isEmpty()) {
      // When the closing delimiter arrives together with events, those are handed out first, and
      // the next call reads on from there.
      co_await request_.drain();
      bodyEnded_ = true;
    }
  }
}

Task<std::optional<HttpHeaders>> MultipartReader::nextPart() {
  while (true) {
    co_await pump();
    if (events_.isEmpty()) co_return std::nullopt;
    MultipartEvent event = events_.takeFirst();
    if (event.kind == MultipartEvent::Kind::partBegin) {
      inPart_ = true;
      co_return std::move(event.headers);
    }
    // Data events of a part the caller did not read to its end also pass through here and are
    // dropped.
    if (event.kind == MultipartEvent::Kind::partEnd) inPart_ = false;
  }
}

Task<QByteArray> MultipartReader::read() {
  if (!inPart_) co_return QByteArray();
  co_await pump();
  if (events_.isEmpty()) co_return QByteArray();
  if (events_.first().kind == MultipartEvent::Kind::data) co_return events_.takeFirst().data;
  if (events_.first().kind == MultipartEvent::Kind::partEnd) events_.removeFirst();
  // Once this is cleared, further calls return empty at once and leave the next part's partBegin
  // for `nextPart`.
  inPart_ = false;
  co_return QByteArray();
}

Task<void> MultipartReader::skip() {
  while (inPart_) {
    QByteArray dropped = co_await read();
  }
}

std::optional<QString> dispositionName(const QByteArray& disposition) {
  const qsizetype at = disposition.indexOf("name=\"");
  if (at < 0) return std::nullopt;
  // For `form-data; name="file"` the match is at 11, the value starts at 17 and its closing quote
  // is at 21.
  const qsizetype start = at + 6;
  const qsizetype end = disposition.indexOf('"', start);
  if (end < 0) return std::nullopt;
  return QString::fromUtf8(disposition.mid(start, end - start));
}

}  // namespace qlm

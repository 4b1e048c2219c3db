/*
 * Decides once, on construction, how the request body is delimited, then hands it out in decoded
 * pieces. The framing, the byte count and done_ carry the state from one read to the next, and an
 * empty piece marks the end. A refused head leaves done_ true, so framingError() must be looked at
 * before an empty read is taken for an empty body.
 */
#include "core/net/http_request.h"

#include "core/net/form_decoding.h"
#include "core/net/http_connection.h"
#include "core/utils/task.h"

namespace qlm {

namespace {

std::optional<qint64> parseLength(const QByteArray& text) {
  // Eighteen digits stay below the qint64 maximum of about 9.2e18, so the sum cannot overflow.
  // Empty text fails too, which refuses a list such as "5,".
  if (text.isEmpty() || text.size() > 18) return std::nullopt;
  qint64 value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

HttpRequest::HttpRequest(std::shared_ptr<HttpConnection> connection, HttpRequestHead head,
                         qint64 maxBodyBytes)
    : connection_(std::move(connection)), head_(std::move(head)), maxBodyBytes_(maxBodyBytes) {
  checkFraming();
}

void HttpRequest::checkFraming() {
  const QList<QByteArray> codings = head_.headers.values("transfer-encoding");
  const QList<QByteArray> lengths = head_.headers.values("content-length");
  if (!codings.isEmpty()) {
    // Both framings at once is how requests are smuggled past proxies: refused.
    if (!lengths.isEmpty()) {
      framingError_ = 400;
      return;
    }
    // Repeated fields and lists such as "gzip, chunked" also end in 501.
    if (codings.size() != 1 || codings[0].trimmed().compare("chunked", Qt::CaseInsensitive) != 0) {
      framingError_ = 501;
      return;
    }
    framing_ = Framing::chunked;
    done_ = false;
    return;
  }
  if (lengths.isEmpty()) return;
  std::optional<qint64> length;
  for (const QByteArray& text : lengths) {
    // "Content-Length: 5, 5" and repeated equal fields are one length; anything else is refused.
    for (const QByteArray& item : text.split(',')) {
      const std::optional<qint64> value = parseLength(item.trimmed());
      if (!value || (length && *length != *value)) {
        framingError_ = 400;
        return;
      }
      length = value;
    }
  }
  framing_ = Framing::length;
  declared_ = *length;
  // A declared length of 0 is finished at once, so read neither waits for bytes nor sends "100
  // Continue".
  done_ = declared_ == 0;
}

QHostAddress HttpRequest::remoteAddress() const { return connection_->peerAddress(); }

std::optional<QString> HttpRequest::queryValue(const QByteArray& name) const {
  return formValue(head_.query, name);
}

bool HttpRequest::wantsClose() const {
  return head_.minorVersion == 0 || head_.headers.listHas("connection", "close");
}

void HttpRequest::noteAnswerStarted() { answerStarted_ = true; }

void HttpRequest::answerContinue() {
  if (continueAnswered_) return;
  // Set before the checks, so the first read of an unfinished body settles the matter for good.
  continueAnswered_ = true;
  if (answerStarted_ || head_.minorVersion == 0) return;
  if (!head_.headers.listHas("expect", "100-continue")) return;
  connection_->writeNow("HTTP/1.1 100 Continue\r\n\r\n");
}

void HttpRequest::count(qint64 bytes) {
  // Counts decoded bytes, without chunk framing. With a limit of 10, pieces of 6 and 6 throw at
  // the second, after the first was handed out.
  received_ += bytes;
  if (received_ > maxBodyBytes_)
    throw HttpStreamError(HttpStreamError::Kind::tooLarge, "the request body is larger than allowed");
}

Task<QByteArray> HttpRequest::read(qint64 max) {
  if (done_) co_return QByteArray();
  answerContinue();
  if (framing_ == Framing::length) {
    const qint64 want = std::min(max, declared_ - received_);
    QByteArray piece = co_await connection_->readSome(want);
    if (piece.isEmpty()) {
      const std::string message =
          "the body ended after " + std::to_string(received_) + " of " + std::to_string(declared_) + " bytes";
      throw HttpStreamError(HttpStreamError::Kind::closed, message);
    }
    // Throws before done_ is set, so an answer begun afterwards announces a close.
    count(piece.size());
    if (received_ == declared_) done_ = true;
    co_return piece;
  }
  QByteArray out;
  while (true) {
    const ChunkedDecoder::Status status = chunks_.decode(connection_->pending(), out, max);
    if (status == ChunkedDecoder::Status::failed)
      throw HttpStreamError(HttpStreamError::Kind::malformed, "the chunked body is malformed");
    if (status == ChunkedDecoder::Status::done) done_ = true;
    // A pass may yield no data yet; returning then would look like the end of the body.
    if (!out.isEmpty() || done_) {
      count(out.size());
      co_return out;
    }
    const bool more = co_await connection_->fill(max + 1024);
    if (!more) throw HttpStreamError(HttpStreamError::Kind::closed, "the body ended before its last chunk");
  }
}

Task<void> HttpRequest::drain() {
  // Going through read keeps the body limit in force here.
  while (!done_) {
    QByteArray dropped = co_await read(1024 * 1024);
  }
}

}  // namespace qlm

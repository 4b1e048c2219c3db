#include "core/net/http_response.h"

#include "core/net/file_read_ahead.h"
#include "core/net/http_connection.h"
#include "core/net/http_request.h"
#include "core/utils/file_error.h"
#include "core/utils/task.h"

namespace qlm {

namespace {

// Pieces of a streamed file: large enough that a fast peer is not held back by the hand-over
// between worker and UI thread, small enough to keep a few in memory.
constexpr qint64 kFilePiece = 1024 * 1024;
// Bodies up to this size are joined to the head and sent in one piece.
constexpr qsizetype kCopiedBody = 16 * 1024;

}  // namespace

HttpResponse::HttpResponse(std::shared_ptr<HttpConnection> connection, HttpRequest& request)
    : connection_(std::move(connection)), request_(request) {}

QByteArray HttpResponse::reasonPhrase(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 411:
      return "Length Required";
    case 413:
      return "Content Too Large";
    case 415:
      return "Unsupported Media Type";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return status < 400 ? "OK" : "Error";
  }
}

QByteArray HttpResponse::head(qint64 length) {
  request_.noteAnswerStarted();
  headSent_ = true;
  // A body left unread would be taken for the next request: the connection ends with this answer.
  closes_ = closes_ || request_.wantsClose() || !request_.bodyDone();
  QByteArray text = "HTTP/1.1 " + QByteArray::number(status_) + ' ' + reasonPhrase(status_) + "\r\n";
  for (const auto& [name, value] : headers_.fields()) {
    if (name.compare("content-length", Qt::CaseInsensitive) == 0 ||
        name.compare("transfer-encoding", Qt::CaseInsensitive) == 0 ||
        name.compare("connection", Qt::CaseInsensitive) == 0)
      continue;
    text += name + ": " + value + "\r\n";
  }
  if (length >= 0) {
    text += "Content-Length: " + QByteArray::number(length) + "\r\n";
  } else {
    text += "Transfer-Encoding: chunked\r\n";
  }
  if (closes_) text += "Connection: close\r\n";
  text += "\r\n";
  return text;
}

Task<void> HttpResponse::send(int status, QByteArray body) {
  status_ = status;
  QByteArray bytes = head(body.size());
  finished_ = true;
  if (body.size() <= kCopiedBody) {
    bytes += body;
    co_await connection_->write(std::move(bytes));
    co_return;
  }
  // A large body goes out as it is: an answer shared by many connections (the library list) is
  // never copied once per connection.
  co_await connection_->write(std::move(bytes));
  co_await connection_->write(std::move(body));
}

Task<void> HttpResponse::sendJson(const QJsonDocument& json) {
  QByteArray body = json.toJson(QJsonDocument::Compact);
  co_await sendJson(std::move(body));
}

Task<void> HttpResponse::sendJson(QByteArray json) {
  headers_.set("Content-Type", "application/json; charset=utf-8");
  co_await send(200, std::move(json));
}

Task<void> HttpResponse::sendFile(const QString& path, qint64 length) {
  std::unique_ptr<FileReadAhead> reader = co_await FileReadAhead::open(path, kFilePiece);
  co_await begin(length);
  while (remaining_ > 0) {
    QByteArray piece = co_await reader->next();
    if (piece.isEmpty()) {
      // The peer was promised more than the file now holds; only cutting the connection tells it.
      closes_ = true;
      connection_->abort();
      throw FileError(QStringLiteral("read"), path, 0);
    }
    if (piece.size() > remaining_) piece.truncate(remaining_);
    remaining_ -= piece.size();
    co_await connection_->write(std::move(piece));
  }
  finished_ = true;
}

Task<void> HttpResponse::waitSent() { co_await connection_->drained(); }

Task<void> HttpResponse::begin(qint64 length) {
  chunked_ = length < 0;
  remaining_ = std::max<qint64>(length, 0);
  QByteArray bytes = head(length);
  co_await connection_->write(std::move(bytes));
}

Task<void> HttpResponse::write(QByteArray piece) {
  if (piece.isEmpty()) co_return;
  if (chunked_) {
    QByteArray framed = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    co_await connection_->write(std::move(framed));
    co_return;
  }
  if (piece.size() > remaining_) piece.truncate(remaining_);
  remaining_ -= piece.size();
  co_await connection_->write(std::move(piece));
}

Task<void> HttpResponse::finish() {
  finished_ = true;
  if (chunked_) {
    QByteArray lastChunk("0\r\n\r\n");
    co_await connection_->write(std::move(lastChunk));
  } else if (remaining_ > 0) {
    closes_ = true;
    connection_->abort();
  }
}

}  // namespace qlm

#include "core/net/http_request_head.h"

#include <QList>

namespace qlm {

namespace {

// RFC 9110 token characters: what method names and field names may hold.
bool isTokenChar(char c) {
  if (c >= 'a' && c <= 'z') return true;
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(const QByteArray& text) {
  if (text.isEmpty()) return false;
  for (char c : text)
    if (!isTokenChar(c)) return false;
  return true;
}

bool hasControlOrSpace(const QByteArray& text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return true;
  }
  return false;
}

// A line feed in [from, to) without the carriage return before it.
bool hasBareLineFeed(const QByteArray& text, qsizetype from, qsizetype to) {
  for (qsizetype i = std::max<qsizetype>(from, 1); i < to; ++i)
    if (text[i] == '\n' && text[i - 1] != '\r') return true;
  return false;
}

bool hasBadValueChar(const QByteArray& text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && u != '\t') || u == 0x7F) return true;
  }
  return false;
}

}  // namespace

HttpHeadParser::HttpHeadParser(int maxHeadBytes, int maxFields)
    : maxHeadBytes_(maxHeadBytes), maxFields_(maxFields) {}

HttpHeadParser::Status HttpHeadParser::feed(QByteArray& input) {
  // Blank lines before a request line are ignored (RFC 9112, section 2.2).
  if (head_.isEmpty()) {
    qsizetype skip = 0;
    while (skip < input.size() && (input[skip] == '\r' || input[skip] == '\n')) ++skip;
    input.remove(0, skip);
    if (input.isEmpty()) return Status::needMore;
  }
  // Never take more than the limit and the blank line that ends a head.
  const qsizetype room = maxHeadBytes_ + 4 - head_.size();
  const qsizetype take = std::min(room, input.size());
  head_.append(input.constData(), take);
  input.remove(0, take);

  const qsizetype end = head_.indexOf("\r\n\r\n", std::max<qsizetype>(0, scanned_ - 3));
  // Readers differ on whether a bare line feed ends a line, and a head of them never reaches the
  // blank line this parser waits for: it is refused as soon as one arrives.
  if (hasBareLineFeed(head_, scanned_, end < 0 ? head_.size() : end + 4)) return fail(400);
  if (end < 0) {
    scanned_ = head_.size();
    if (head_.size() > maxHeadBytes_) return fail(431);
    return Status::needMore;
  }
  if (end > maxHeadBytes_) return fail(431);
  // Bytes after the blank line belong to the body or the next request.
  input.prepend(head_.mid(end + 4));
  const QByteArray head = head_.left(end);
  head_.clear();
  scanned_ = 0;
  return parse(head);
}

HttpHeadParser::Status HttpHeadParser::parse(const QByteArray& head) {
  const QList<QByteArray> lines = head.split('\n');
  parsed_ = {};
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Every line ends in CRLF; a bare CR or LF inside a line could be read two ways.
    QByteArray line = lines[i];
    if (i + 1 < lines.size()) {
      if (!line.endsWith('\r')) return fail(400);
      line.chop(1);
    }
    if (line.contains('\r')) return fail(400);
    if (i == 0) {
      const QList<QByteArray> parts = line.split(' ');
      if (parts.size() != 3) return fail(400);
      const QByteArray& version = parts[2];
      if (!version.startsWith("HTTP/")) return fail(400);
      if (version == "HTTP/1.1") {
        parsed_.minorVersion = 1;
      } else if (version == "HTTP/1.0") {
        parsed_.minorVersion = 0;
      } else {
        return fail(505);
      }
      if (!isToken(parts[0]) || parts[1].isEmpty() || hasControlOrSpace(parts[1])) return fail(400);
      parsed_.method = parts[0];
      parsed_.target = parts[1];
      QByteArray target = parts[1];
      // The absolute form ("http://host/path") names the same resource as its path.
      if (target.startsWith("http://") || target.startsWith("https://")) {
        const qsizetype slash = target.indexOf('/', target.indexOf("//") + 2);
        target = slash < 0 ? QByteArray("/") : target.mid(slash);
      }
      if (!target.startsWith('/') && target != "*") return fail(400);
      const qsizetype question = target.indexOf('?');
      parsed_.path = question < 0 ? target : target.left(question);
      parsed_.query = question < 0 ? QByteArray() : target.mid(question + 1);
      continue;
    }
    if (line.isEmpty()) return fail(400);
    // Folded continuation lines are obsolete and refused.
    if (line[0] == ' ' || line[0] == '\t') return fail(400);
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) return fail(400);
    const QByteArray name = line.left(colon);
    if (!isToken(name)) return fail(400);
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (hasBadValueChar(value)) return fail(400);
    if (parsed_.headers.size() >= maxFields_) return fail(431);
    parsed_.headers.add(name, value);
  }
  return Status::done;
}

HttpHeadParser::Status HttpHeadParser::fail(int status) {
  failureStatus_ = status;
  return Status::failed;
}

HttpRequestHead HttpHeadParser::take() { return std::move(parsed_); }

}  // namespace qlm

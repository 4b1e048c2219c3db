#pragma once
// A multipart body (RFC 2046) parsed as its bytes arrive: the preamble is skipped, each part's
// header fields are read (bounded), and its content comes out in pieces as soon as it cannot be
// the start of the next delimiter, so a part of any size passes through in bounded memory.

#include <QByteArray>
#include <QList>

#include "core/net/http_headers.h"

namespace qlm {

struct MultipartEvent {
  enum class Kind { partBegin, data, partEnd };
  Kind kind;
  HttpHeaders headers;  ///< partBegin: the part's fields (names as sent)
  QByteArray data;      ///< data: a piece of the part's content
};

class MultipartParser {
 public:
  explicit MultipartParser(const QByteArray& boundary, int maxPartHeadBytes = 16 * 1024);

  /// Parses the next bytes of the body and appends what they complete to `events`. False when the
  /// body is malformed (the parser then stays failed).
  bool feed(const QByteArray& bytes, QList<MultipartEvent>& events);
  /// True once the closing delimiter was read; the epilogue after it is ignored.
  bool finished() const { return state_ == State::epilogue; }
  bool failed() const { return state_ == State::failed; }

 private:
  enum class State { preamble, afterDelimiter, partHead, data, epilogue, failed };
  bool step(QList<MultipartEvent>& events);
  bool parseHead(const QByteArray& head, HttpHeaders& headers) const;

  QByteArray delimiter_;  // CRLF "--" boundary
  int maxPartHeadBytes_;
  QByteArray buffer_;
  State state_ = State::preamble;
};

}  // namespace qlm

/*
 * Turns body bytes that arrive in pieces of any size into begin, data and end events. `feed`
 * appends to one buffer and runs `step` until it needs more bytes; a step that makes progress
 * removes what it used from the front of the buffer and sets the next state. After the first
 * delimiter the states cycle through part head, data and delimiter until a delimiter followed by
 * "--" leads to the epilogue. The epilogue and the failed state are never left.
 */
#include "core/net/multipart_parser.h"

namespace qlm {

MultipartParser::MultipartParser(const QByteArray& boundary, int maxPartHeadBytes)
    : delimiter_("\r\n--" + boundary), maxPartHeadBytes_(maxPartHeadBytes) {
  // The first delimiter may open the body without a line break before it; starting with one makes
  // it look like every other delimiter.
  buffer_ = "\r\n";
  // An empty boundary would make the delimiter a bare line break and "--", which ordinary content
  // can contain.
  if (boundary.isEmpty() || boundary.size() > 200) state_ = State::failed;
}

bool MultipartParser::feed(const QByteArray& bytes, QList<MultipartEvent>& events) {
  if (state_ == State::failed) return false;
  if (state_ == State::epilogue) return true;
  buffer_.append(bytes);
  while (step(events)) {
  }
  return state_ != State::failed;
}

// One step of the state machine; false when it needs more bytes (or failed, or finished).
bool MultipartParser::step(QList<MultipartEvent>& events) {
  switch (state_) {
    case State::preamble: {
      const qsizetype at = buffer_.indexOf(delimiter_);
      if (at < 0) {
        // Keep only what could still be the start of the delimiter.
        const qsizetype keep = std::min<qsizetype>(buffer_.size(), delimiter_.size() - 1);
        buffer_.remove(0, buffer_.size() - keep);
        return false;
      }
      buffer_.remove(0, at + delimiter_.size());
      state_ = State::afterDelimiter;
      return true;
    }
    case State::afterDelimiter: {
      // Two bytes are needed to tell the closing "--" from a line break.
      if (buffer_.size() < 2) return false;
      if (buffer_.startsWith("--")) {
        buffer_.clear();
        state_ = State::epilogue;
        return false;
      }
      // Transport padding (blanks) may follow a delimiter before its line break.
      qsizetype i = 0;
      while (i < buffer_.size() && (buffer_[i] == ' ' || buffer_[i] == '\t')) ++i;
      // Bounds the padding, so a peer that sends endless blanks cannot grow the buffer.
      if (i > 256) {
        state_ = State::failed;
        return false;
      }
      if (buffer_.size() < i + 2) return false;
      if (buffer_[i] != '\r' || buffer_[i + 1] != '\n') {
        state_ = State::failed;
        return false;
      }
      buffer_.remove(0, i + 2);
      state_ = State::partHead;
      return true;
    }
    case State::partHead: {
      HttpHeaders headers;
      qsizetype consumed = 0;
      if (buffer_.startsWith("\r\n")) {
        consumed = 2;  // a part without header fields
      } else {
        const qsizetype end = buffer_.indexOf("\r\n\r\n");
        if (end < 0 || end > maxPartHeadBytes_) {
          // The terminator takes 4 bytes, so with a limit of 16384 a permitted head shows its end
          // within 16388 bytes. A longer buffer without one is already over the limit.
          if (end > maxPartHeadBytes_ || buffer_.size() > maxPartHeadBytes_ + 4) state_ = State::failed;
          return false;
        }
        if (!parseHead(buffer_.left(end), headers)) {
          state_ = State::failed;
          return false;
        }
        consumed = end + 4;
      }
      buffer_.remove(0, consumed);
      events.append({MultipartEvent::Kind::partBegin, std::move(headers), {}});
      state_ = State::data;
      return true;
    }
    case State::data: {
      const qsizetype at = buffer_.indexOf(delimiter_);
      if (at >= 0) {
        // No empty data event is made: MultipartReader::read passes pieces on as they are, and an
        // empty one means the end of the part there.
        if (at > 0) events.append({MultipartEvent::Kind::data, {}, buffer_.left(at)});
        events.append({MultipartEvent::Kind::partEnd, {}, {}});
        buffer_.remove(0, at + delimiter_.size());
        state_ = State::afterDelimiter;
        return true;
      }
      // Holds back one byte less than a delimiter, since the tail may be its beginning. With
      // boundary "X" the delimiter has 5 bytes: of the 10 bytes "abcdef\r\n--" the first 6 go out
      // and "\r\n--" waits for the next piece.
      const qsizetype safe = buffer_.size() - (delimiter_.size() - 1);
      if (safe > 0) {
        events.append({MultipartEvent::Kind::data, {}, buffer_.left(safe)});
        buffer_.remove(0, safe);
      }
      return false;
    }
    case State::epilogue:
      buffer_.clear();
      return false;
    case State::failed:
      return false;
  }
  return false;
}

bool MultipartParser::parseHead(const QByteArray& head, HttpHeaders& headers) const {
  // The head comes without its final line break, so the last line has no '\r' to drop. One line
  // without a name before its colon fails the whole head.
  for (const QByteArray& line : head.split('\n')) {
    const QByteArray field = line.endsWith('\r') ? line.chopped(1) : line;
    const qsizetype colon = field.indexOf(':');
    if (colon <= 0) return false;
    headers.add(field.left(colon).trimmed(), field.mid(colon + 1).trimmed());
  }
  return true;
}

}  // namespace qlm

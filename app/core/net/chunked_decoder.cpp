/*
 * Turns a chunked body into plain bytes with a state machine that pauses wherever the input runs
 * out and resumes there on the next call. decode cycles through size line, data and the line end
 * behind it until a size of zero leads to the trailer, whose empty line ends the body. takeLine
 * gathers text lines across calls, and a failure sticks.
 */
#include "core/net/chunked_decoder.h"

namespace qlm {

namespace {

constexpr int kMaxSizeLine = 1024;
constexpr int kMaxTrailerBytes = 8192;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// An unfinished line is kept in line_ for the next call, so false means either that more input is
// needed or that state_ is now failed; callers check which.
bool ChunkedDecoder::takeLine(QByteArray& input, QByteArray& line, int maxLine) {
  const qsizetype lf = input.indexOf('\n');
  if (lf < 0) {
    line_.append(input);
    input.clear();
    if (line_.size() > maxLine) state_ = State::failed;
    return false;
  }
  line_.append(input.constData(), lf + 1);
  input.remove(0, lf + 1);
  // The 2 leaves room for CR LF; a line ended by a bare LF is refused.
  if (line_.size() > maxLine + 2 || !line_.endsWith("\r\n")) {
    state_ = State::failed;
    return false;
  }
  line = line_.chopped(2);
  line_.clear();
  return true;
}

ChunkedDecoder::Status ChunkedDecoder::decode(QByteArray& input, QByteArray& output, qint64 maxOutput) {
  qint64 produced = 0;
  while (true) {
    switch (state_) {
      case State::sizeLine: {
        QByteArray line;
        if (!takeLine(input, line, kMaxSizeLine)) return state_ == State::failed ? fail() : Status::needMore;
        const qsizetype semicolon = line.indexOf(';');
        const QByteArray digits = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
        // Fifteen hex digits fill at most 60 bits, so the sum cannot overflow a qint64. "1A;x=1"
        // gives 1 * 16 + 10 = 26.
        if (digits.isEmpty() || digits.size() > 15) return fail();
        qint64 size = 0;
        for (char c : digits) {
          const int v = hexValue(c);
          if (v < 0) return fail();
          size = size * 16 + v;
        }
        remaining_ = size;
        state_ = size == 0 ? State::trailer : State::data;
        break;
      }
      case State::data: {
        if (produced >= maxOutput) return Status::needMore;
        if (input.isEmpty()) return Status::needMore;
        // A size of zero never enters this state, so n is at least 1 and the loop advances.
        const qint64 n = std::min({remaining_, static_cast<qint64>(input.size()), maxOutput - produced});
        output.append(input.constData(), n);
        input.remove(0, n);
        produced += n;
        remaining_ -= n;
        if (remaining_ == 0) state_ = State::dataEnd;
        break;
      }
      case State::dataEnd: {
        if (input.size() < 2) return Status::needMore;
        if (input[0] != '\r' || input[1] != '\n') return fail();
        input.remove(0, 2);
        state_ = State::sizeLine;
        break;
      }
      case State::trailer: {
        QByteArray line;
        if (!takeLine(input, line, kMaxTrailerBytes))
          return state_ == State::failed ? fail() : Status::needMore;
        // takeLine bounds one line; this sum, with the chopped CR LF added back, bounds them all
        // together.
        trailerBytes_ += static_cast<int>(line.size()) + 2;
        if (trailerBytes_ > kMaxTrailerBytes) return fail();
        if (line.isEmpty()) state_ = State::done;
        break;
      }
      case State::done:
        return Status::done;
      case State::failed:
        return Status::failed;
    }
  }
}

ChunkedDecoder::Status ChunkedDecoder::fail() {
  state_ = State::failed;
  return Status::failed;
}

}  // namespace qlm

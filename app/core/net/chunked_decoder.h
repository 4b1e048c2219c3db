#pragma once
// Decodes a request body sent with "Transfer-Encoding: chunked" as its bytes arrive: chunk sizes
// in hex with optional extensions, the data, and the trailer fields after the last chunk (read and
// dropped). Size lines and trailers are bounded, so a peer cannot make it hold unbounded text.

#include <QByteArray>

namespace qlm {

class ChunkedDecoder {
 public:
  enum class Status { needMore, done, failed };

  /// Takes bytes from the front of `input` and appends decoded data to `output`, at most
  /// `maxOutput` bytes per call. Bytes after the body's end stay in `input`.
  Status decode(QByteArray& input, QByteArray& output, qint64 maxOutput);
  bool done() const { return state_ == State::done; }

 private:
  enum class State { sizeLine, data, dataEnd, trailer, done, failed };
  Status fail();
  bool takeLine(QByteArray& input, QByteArray& line, int maxLine);

  State state_ = State::sizeLine;
  qint64 remaining_ = 0;
  QByteArray line_;
  int trailerBytes_ = 0;
};

}  // namespace qlm

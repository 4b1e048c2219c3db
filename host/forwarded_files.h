#pragma once
// The forwarded-files message: what a second start sends the first instance. The payload is, for
// each argument in command-line order, its UTF-8 bytes followed by one NUL byte (no count, no
// further terminator). On the instance socket it travels in one frame:
//
//   tag     4 bytes, big-endian: 0x514C4D46 ("QLMF")
//   length  4 bytes, big-endian: the payload's length in bytes, at most kMaxPayloadBytes
//   payload
//
// after which the first instance answers one byte, kFilesTaken, once it has taken the message.
// Every connection carries exactly one frame; a frame with another tag, an oversized length, a
// missing part or a path that is not UTF-8 is refused as a whole.

#include <QByteArray>
#include <QList>
#include <optional>

namespace qlm::host {

inline constexpr quint32 kForwardedFilesTag = 0x514C4D46;
inline constexpr int kFrameHeaderBytes = 8;
/// Far above what a command line can hold (the kernel's limit on all arguments is 2 MiB).
inline constexpr quint32 kMaxPayloadBytes = 4u << 20;
inline constexpr char kFilesTaken = '\x06';

/// The payload of a list of arguments.
QByteArray encodeForwardedFiles(const QList<QByteArray>& paths);

/// The paths of a payload: every NUL ends one path (an empty one too); a last part without a
/// final NUL is kept when it is not empty. An empty payload gives an empty list.
QList<QByteArray> decodeForwardedFiles(const QByteArray& payload);

/// The whole frame of a payload (header and payload).
QByteArray frameForwardedFiles(const QByteArray& payload);

/// Reads one frame from the bytes of a connection as they arrive.
class ForwardedFrameReader {
 public:
  enum class Status { incomplete, complete, refused };

  /// Adds received bytes; returns where the frame stands.
  Status append(const QByteArray& bytes);
  Status status() const { return status_; }
  /// The decoded paths, once complete.
  const QList<QByteArray>& paths() const { return paths_; }
  /// Why the frame was refused, for the log.
  const char* refusal() const { return refusal_; }

 private:
  Status refuse(const char* why);
  Status check();

  QByteArray buffer_;
  std::optional<quint32> length_;
  Status status_ = Status::incomplete;
  QList<QByteArray> paths_;
  const char* refusal_ = "";
};

}  // namespace qlm::host

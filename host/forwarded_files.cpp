/*
 * Turns a list of paths into a framed payload and back. The sending side encodes and then frames;
 * the receiving side feeds chunks of any size to the reader, which parses the header once, waits
 * for the stated length and only then decodes. Paths become visible only after every one has
 * passed the UTF-8 check.
 */
#include "host/forwarded_files.h"

#include <QString>
#include <QtEndian>

namespace qlm::host {

// An empty path still adds its NUL and so keeps its place: "a" and "" give the three bytes 'a', 0,
// 0.
QByteArray encodeForwardedFiles(const QList<QByteArray>& paths) {
  QByteArray payload;
  for (const QByteArray& path : paths) {
    payload.append(path);
    payload.append('\0');
  }
  return payload;
}

QList<QByteArray> decodeForwardedFiles(const QByteArray& payload) {
  QList<QByteArray> paths;
  QByteArray current;
  for (const char byte : payload) {
    if (byte == '\0') {
      paths.append(current);
      current.clear();
    } else {
      current.append(byte);
    }
  }
  if (!current.isEmpty()) paths.append(current);
  return paths;
}

QByteArray frameForwardedFiles(const QByteArray& payload) {
  QByteArray frame(kFrameHeaderBytes, '\0');
  qToBigEndian<quint32>(kForwardedFilesTag, frame.data());
  qToBigEndian<quint32>(quint32(payload.size()), frame.data() + 4);
  frame.append(payload);
  return frame;
}

ForwardedFrameReader::Status ForwardedFrameReader::append(const QByteArray& bytes) {
  if (status_ != Status::incomplete) {
    // One frame per connection: anything after it spoils the message.
    if (!bytes.isEmpty()) return refuse("bytes after the message");
    return status_;
  }
  buffer_.append(bytes);
  return check();
}

ForwardedFrameReader::Status ForwardedFrameReader::check() {
  // An unset length_ means the header is still due; once it is set, buffer_ holds payload bytes
  // only.
  if (!length_) {
    if (buffer_.size() < kFrameHeaderBytes) return status_;
    if (qFromBigEndian<quint32>(buffer_.constData()) != kForwardedFilesTag) return refuse("another tag");
    const quint32 length = qFromBigEndian<quint32>(buffer_.constData() + 4);
    // Checked before waiting for the payload, so an oversized length is refused from the header
    // alone.
    if (length > kMaxPayloadBytes) return refuse("a payload above the limit");
    length_ = length;
    buffer_.remove(0, kFrameHeaderBytes);
  }
  // A length of 0 passes both tests at once and completes with an empty list.
  if (quint32(buffer_.size()) < *length_) return status_;
  if (quint32(buffer_.size()) > *length_) return refuse("bytes after the message");
  QList<QByteArray> paths = decodeForwardedFiles(buffer_);
  for (const QByteArray& path : paths) {
    // Invalid sequences decode to U+FFFD, so they do not survive the round trip.
    if (QString::fromUtf8(path).toUtf8() != path) return refuse("a path that is not UTF-8");
  }
  paths_ = std::move(paths);
  buffer_.clear();
  status_ = Status::complete;
  return status_;
}

// Also reached after completion, when more bytes arrive, so the decoded paths are dropped too.
// Only the pointer is kept: pass string literals.
ForwardedFrameReader::Status ForwardedFrameReader::refuse(const char* why) {
  refusal_ = why;
  paths_.clear();
  buffer_.clear();
  status_ = Status::refused;
  return status_;
}

}  // namespace qlm::host

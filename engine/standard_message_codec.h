#pragma once
// The standard binary message codec: the one value encoding that both ends of a channel speak.
//
// A message is one value, written as a type byte followed by its payload, little-endian:
//   0 null, 1 true, 2 false, 3 int32, 4 int64, 6 float64 (aligned to 8), 7 UTF-8 string,
//   8 byte array, 9 int32 list, 10 int64 list, 11 float64 list, 12 list, 13 map, 14 float32 list.
// Lengths are "sizes": one byte below 254, else 254 and a uint16, else 255 and a uint32. Aligned
// payloads are preceded by zero bytes up to the next multiple of their alignment, counted from the
// start of the message.
//
// In C++ the values are QVariants: an invalid QVariant is null; bool, int (written as int32 when it
// fits, else int64), double, QString, QByteArray, QVariantList (and QStringList) and QVariantMap (text
// keys) are the other kinds. Decoding gives int for int32, qint64 for int64, QVariantList for every
// list kind, QVariantMap for maps. Anything else fails with CodecError; so does a truncated or
// malformed message, a map whose key is not a text, and bytes left over after the value.

#include <QByteArray>
#include <QVariant>
#include <stdexcept>

namespace qlm {

class CodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads values from one message, front to back; throws CodecError when the bytes run out.
class MessageReader {
 public:
  explicit MessageReader(const QByteArray& message) : data_(message) {}
  bool atEnd() const { return pos_ == data_.size(); }
  /// Throws CodecError unless every byte was read.
  void expectEnd() const;

  QVariant readValue();
  quint8 readByte();

 private:
  QVariant readValueOfType(quint8 type);
  quint32 readSize();
  QByteArray readBytes(qsizetype count);
  void align(int alignment);
  template <class T>
  T readScalar();
  template <class T>
  QVariantList readScalarList(int alignment);

  const QByteArray& data_;
  qsizetype pos_ = 0;
};

/// Appends values to one message.
class MessageWriter {
 public:
  void writeValue(const QVariant& value);
  void writeByte(quint8 byte) { data_.append(char(byte)); }
  QByteArray take() { return std::move(data_); }

 private:
  void writeSize(qsizetype size);
  void align(int alignment);
  template <class T>
  void writeScalar(T value);

  QByteArray data_;
};

class StandardMessageCodec {
 public:
  static QByteArray encodeMessage(const QVariant& value);
  /// An empty message decodes to null, as a channel without a reply gives it.
  static QVariant decodeMessage(const QByteArray& message);
};

}  // namespace qlm

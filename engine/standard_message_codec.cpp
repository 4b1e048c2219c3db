/*
 * Converts between QVariants and the bytes of a message. MessageWriter appends a type byte and
 * payload for a value and calls itself for the elements of lists and maps; MessageReader walks the
 * same layout with one position that moves only forward. Padding on both sides is counted from the
 * start of the whole buffer, so the two must take the same steps in the same order. Failures leave
 * as CodecError, and no partial value is returned.
 */
#include "engine/standard_message_codec.h"

#include <QStringDecoder>
#include <QtEndian>
#include <limits>

namespace qlm {
namespace {

// These numbers are the bytes on the wire, so changing one breaks the other end. 5 is unassigned
// and is refused as unknown. The typed number lists (9, 10, 11 and 14) are only read; the writer
// sends number lists as kList.
enum ValueType : quint8 {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
  kFloat64 = 6,
  kString = 7,
  kUint8List = 8,
  kInt32List = 9,
  kInt64List = 10,
  kFloat64List = 11,
  kList = 12,
  kMap = 13,
  kFloat32List = 14,
};

QString describeType(const QVariant& value) { return QString::fromLatin1(value.metaType().name()); }

}  // namespace

// ---- reading ----

void MessageReader::expectEnd() const {
  if (!atEnd())
    throw CodecError("message has " + std::to_string(data_.size() - pos_) + " bytes after its value");
}

quint8 MessageReader::readByte() {
  if (pos_ >= data_.size()) throw CodecError("message ends too early");
  return quint8(data_[pos_++]);
}

QByteArray MessageReader::readBytes(qsizetype count) {
  // Compares with the bytes left instead of adding to pos_, so that a huge count cannot overflow
  // the sum.
  if (count < 0 || count > data_.size() - pos_) throw CodecError("message ends too early");
  QByteArray bytes = data_.mid(pos_, count);
  pos_ += count;
  return bytes;
}

template <class T>
T MessageReader::readScalar() {
  // Goes through readBytes for its bounds check; qFromLittleEndian accepts an address of any
  // alignment.
  const QByteArray raw = readBytes(sizeof(T));
  return qFromLittleEndian<T>(raw.constData());
}

quint32 MessageReader::readSize() {
  const quint8 first = readByte();
  // Values up to 253 are the size itself; 254 and 255 announce a wider number. The bytes 254, 44,
  // 1 give 44 + 256 = 300.
  if (first < 254) return first;
  if (first == 254) return readScalar<quint16>();
  return readScalar<quint32>();
}

void MessageReader::align(int alignment) {
  // At position 10 with alignment 8, mod is 2 and six bytes are skipped to reach 16. Their
  // contents are not checked, but they must be present.
  const qsizetype mod = pos_ % alignment;
  if (mod != 0) readBytes(alignment - mod);
}

template <class T>
QVariantList MessageReader::readScalarList(int alignment) {
  const quint32 count = readSize();
  align(alignment);
  // Checked before reserve(), so that a false count cannot ask for a huge allocation. Dividing
  // avoids overflow: 15 bytes left hold 15 / 8 = 1 qint64, so a count of 2 is refused.
  if (qsizetype(count) > (data_.size() - pos_) / qsizetype(sizeof(T)))
    throw CodecError("message ends too early");
  QVariantList list;
  list.reserve(count);
  for (quint32 i = 0; i < count; ++i) list.append(QVariant::fromValue(readScalar<T>()));
  return list;
}

QVariant MessageReader::readValue() { return readValueOfType(readByte()); }

QVariant MessageReader::readValueOfType(quint8 type) {
  switch (type) {
    case kNull:
      return {};
    case kTrue:
      return true;
    case kFalse:
      return false;
    case kInt32:
      return readScalar<qint32>();
    case kInt64:
      return qint64(readScalar<qint64>());
    case kFloat64:
      align(8);
      return readScalar<double>();
    case kString: {
      const QByteArray utf8 = readBytes(readSize());
      QStringDecoder decoder(QStringDecoder::Utf8);
      // The conversion happens when the QString is built, so hasError() means something only after
      // this line.
      QString text = decoder(utf8);
      if (decoder.hasError()) throw CodecError("string is not valid UTF-8");
      return text;
    }
    case kUint8List:
      return readBytes(readSize());
    case kInt32List:
      return readScalarList<qint32>(4);
    case kInt64List:
      return readScalarList<qint64>(8);
    case kFloat64List:
      return readScalarList<double>(8);
    case kFloat32List:
      return readScalarList<float>(4);
    case kList: {
      const quint32 count = readSize();
      QVariantList list;
      // Each element takes at least its type byte, so a count beyond the bytes left ends in
      // CodecError.
      for (quint32 i = 0; i < count; ++i) list.append(readValue());
      return list;
    }
    case kMap: {
      const quint32 count = readSize();
      QVariantMap map;
      for (quint32 i = 0; i < count; ++i) {
        const QVariant key = readValue();
        if (key.metaType().id() != QMetaType::QString) throw CodecError("map key is not a string");
        // The key was read in its own statement, which fixes the order of key and value. A
        // repeated key replaces the earlier value.
        map.insert(key.toString(), readValue());
      }
      return map;
    }
    default:
      throw CodecError("unknown value type " + std::to_string(type));
  }
}

// ---- writing ----

template <class T>
void MessageWriter::writeScalar(T value) {
  char raw[sizeof(T)];
  qToLittleEndian<T>(value, raw);
  data_.append(raw, sizeof(T));
}

void MessageWriter::writeSize(qsizetype size) {
  // 253 takes one byte, 254 takes three (254, 254, 0) and 70000 takes five. The first byte must
  // stay below 254 for a plain size, since readSize takes 254 and 255 as markers.
  if (size < 254) {
    writeByte(quint8(size));
  } else if (size <= 0xffff) {
    writeByte(254);
    writeScalar<quint16>(quint16(size));
  } else if (size <= qsizetype(std::numeric_limits<quint32>::max())) {
    writeByte(255);
    writeScalar<quint32>(quint32(size));
  } else {
    throw CodecError("value is too large for a message");
  }
}

// Pads by the length of everything written so far. A value encoded in a writer of its own
// therefore cannot be pasted into another message: its padding may no longer fit.
void MessageWriter::align(int alignment) {
  while (data_.size() % alignment != 0) writeByte(0);
}

void MessageWriter::writeValue(const QVariant& value) {
  if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr) {
    writeByte(kNull);
    return;
  }
  switch (value.metaType().id()) {
    case QMetaType::Bool:
      writeByte(value.toBool() ? kTrue : kFalse);
      return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong: {
      const qint64 number = value.toLongLong();
      // The number's size, not its C++ type, picks the encoding: a qint64 of 5 goes out as int32,
      // and an unsigned 3000000000 as int64. A round trip may thus change the integer type.
      if (number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max()) {
        writeByte(kInt32);
        writeScalar<qint32>(qint32(number));
      } else {
        writeByte(kInt64);
        writeScalar<qint64>(number);
      }
      return;
    }
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
      const quint64 number = value.toULongLong();
      if (number > quint64(std::numeric_limits<qint64>::max()))
        throw CodecError("integer too large for int64");
      // Now known to fit, the number goes round again to get the int32 or int64 choice above.
      writeValue(QVariant(qint64(number)));
      return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
      writeByte(kFloat64);
      // Follows the type byte, as the reader aligns after reading it. A lone double has its type
      // at 0, zeros at 1 to 7 and its value at 8 to 15.
      align(8);
      writeScalar<double>(value.toDouble());
      return;
    case QMetaType::QString: {
      // Converted first because the size counts UTF-8 bytes, not characters: "é" has size 2.
      const QByteArray utf8 = value.toString().toUtf8();
      writeByte(kString);
      writeSize(utf8.size());
      data_.append(utf8);
      return;
    }
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      writeByte(kUint8List);
      writeSize(bytes.size());
      data_.append(bytes);
      return;
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
      const QVariantList list = value.toList();
      writeByte(kList);
      writeSize(list.size());
      for (const QVariant& element : list) writeValue(element);
      return;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
      // A hash becomes a map, so entries go out in key order and equal contents give equal bytes.
      const QVariantMap map = value.toMap();
      writeByte(kMap);
      writeSize(map.size());
      for (auto it = map.cbegin(); it != map.cend(); ++it) {
        writeValue(it.key());
        writeValue(it.value());
      }
      return;
    }
    default:
      throw CodecError("cannot encode a value of type " + describeType(value).toStdString());
  }
}

// ---- whole messages ----

QByteArray StandardMessageCodec::encodeMessage(const QVariant& value) {
  MessageWriter writer;
  writer.writeValue(value);
  return writer.take();
}

QVariant StandardMessageCodec::decodeMessage(const QByteArray& message) {
  if (message.isEmpty()) return {};
  // The reader keeps a reference to the message, which must outlive it.
  MessageReader reader(message);
  QVariant value = reader.readValue();
  reader.expectEnd();
  return value;
}

}  // namespace qlm

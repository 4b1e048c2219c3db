/*
 * Frames method calls and their replies with the message codec. A call is two values in a row, the
 * name and the arguments. A reply is a flag byte followed by either the result or the error's
 * code, message and details, and an empty reply stands for "not implemented". Each part shares one
 * writer or reader, so alignment counts from the start of the frame, flag included.
 */
#include "engine/standard_method_codec.h"

namespace qlm {
namespace {

constexpr quint8 kSuccess = 0;
constexpr quint8 kError = 1;

QString readNullableString(MessageReader& reader, const char* what) {
  const QVariant value = reader.readValue();
  // Gives a null QString, which encodeErrorEnvelope turns back into a null value.
  if (!value.isValid()) return {};
  if (value.metaType().id() != QMetaType::QString) throw CodecError(std::string(what) + " is not a string");
  return value.toString();
}

}  // namespace

QByteArray StandardMethodCodec::encodeMethodCall(const MethodCall& call) {
  MessageWriter writer;
  writer.writeValue(call.method);
  writer.writeValue(call.arguments);
  return writer.take();
}

MethodCall StandardMethodCodec::decodeMethodCall(const QByteArray& message) {
  MessageReader reader(message);
  const QVariant method = reader.readValue();
  if (method.metaType().id() != QMetaType::QString) throw CodecError("method name is not a string");
  // Braces evaluate from left to right, and the arguments follow the name in the message.
  MethodCall call{method.toString(), reader.readValue()};
  reader.expectEnd();
  return call;
}

QByteArray StandardMethodCodec::encodeSuccessEnvelope(const QVariant& result) {
  MessageWriter writer;
  // The flag shifts what follows: a double result has its type at 1, zeros at 2 to 7 and its value
  // at 8.
  writer.writeByte(kSuccess);
  writer.writeValue(result);
  return writer.take();
}

QByteArray StandardMethodCodec::encodeErrorEnvelope(const MethodError& error) {
  MessageWriter writer;
  writer.writeByte(kError);
  writer.writeValue(error.code);
  // A null QString inside a QVariant is still valid and would be written as an empty string, so
  // absence is made explicit.
  writer.writeValue(error.message.isNull() ? QVariant() : QVariant(error.message));
  writer.writeValue(error.details);
  return writer.take();
}

MethodReply StandardMethodCodec::decodeEnvelope(const QByteArray& envelope) {
  // Must precede readByte, which throws on an empty envelope.
  if (envelope.isEmpty()) return MethodReply::notImplemented();
  MessageReader reader(envelope);
  const quint8 flag = reader.readByte();
  if (flag == kSuccess) {
    MethodReply reply = MethodReply::success(reader.readValue());
    reader.expectEnd();
    return reply;
  }
  if (flag != kError) throw CodecError("envelope starts with " + std::to_string(flag) + ", not 0 or 1");
  const QVariant code = reader.readValue();
  if (code.metaType().id() != QMetaType::QString) throw CodecError("error code is not a string");
  // The braces fix the reading order, message before details; as function arguments the two reads
  // could be swapped.
  MethodError error{code.toString(), readNullableString(reader, "error message"), reader.readValue()};
  // An optional fourth value is checked to be a string or null and then dropped; anything after it
  // fails in expectEnd.
  if (!reader.atEnd()) readNullableString(reader, "error stack trace");
  reader.expectEnd();
  return MethodReply::failure(std::move(error));
}

}  // namespace qlm

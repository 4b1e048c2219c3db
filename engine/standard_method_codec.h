#pragma once
// The standard method codec: method calls and their replies over the standard message codec.
//
//   method call:      the method name (a string value) followed by the arguments (one value)
//   success envelope: byte 0, then the result (one value)
//   error envelope:   byte 1, then the code (string), the message (string or null) and the details
//                     (one value); an optional fourth value (string or null) is accepted and ignored
// An empty reply means that nobody handled the call.
//
// Decoding throws CodecError for anything else.

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "engine/standard_message_codec.h"

namespace qlm {

struct MethodCall {
  QString method;
  QVariant arguments;
};

struct MethodError {
  QString code;
  QString message;  ///< null when the error has no message
  QVariant details;
};

/// The decoded reply to a method call.
struct MethodReply {
  enum class Kind { success, error, notImplemented };
  Kind kind = Kind::notImplemented;
  QVariant result;    ///< the result of a success
  MethodError error;  ///< the error of an error reply

  static MethodReply success(QVariant result) { return {Kind::success, std::move(result), {}}; }
  static MethodReply failure(MethodError error) { return {Kind::error, {}, std::move(error)}; }
  static MethodReply notImplemented() { return {}; }
};

class StandardMethodCodec {
 public:
  static QByteArray encodeMethodCall(const MethodCall& call);
  static MethodCall decodeMethodCall(const QByteArray& message);

  static QByteArray encodeSuccessEnvelope(const QVariant& result);
  static QByteArray encodeErrorEnvelope(const MethodError& error);
  /// An empty envelope gives a not-implemented reply.
  static MethodReply decodeEnvelope(const QByteArray& envelope);
};

}  // namespace qlm

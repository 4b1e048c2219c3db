/*
 * Carries method calls both ways over the binary messenger. An outgoing call is encoded and sent
 * under the channel's name, and its reply is decoded before the callback sees it. An incoming call
 * is decoded and handed to the handler with a MethodResult, whose copies share one State. The
 * first answer given through that State is sent, and its destructor sends an empty one if none
 * came.
 */
#include "engine/method_channel.h"

#include "engine/engine_log.h"

namespace qlm {

MethodResult::MethodResult(BinaryMessenger::Reply reply) : state_(std::make_shared<State>()) {
  state_->reply = std::move(reply);
}

MethodResult::State::~State() {
  if (!answered && reply) reply({});
}

void MethodResult::answer(const QByteArray& envelope) {
  if (state_->answered) {
    qCWarning(engineLog) << "a method call was answered twice; the second answer is ignored";
    return;
  }
  // Set before the reply runs, so that an answer given from inside the reply counts as the second
  // one.
  state_->answered = true;
  if (state_->reply) state_->reply(envelope);
}

void MethodResult::success(const QVariant& result) {
  QByteArray envelope;
  try {
    envelope = StandardMethodCodec::encodeSuccessEnvelope(result);
  } catch (const CodecError& e) {
    // A result the codec refuses reaches the caller as an error instead of throwing into the
    // handler.
    envelope = StandardMethodCodec::encodeErrorEnvelope({"invalid_result", QString::fromUtf8(e.what()), {}});
  }
  answer(envelope);
}

void MethodResult::error(const QString& code, const QString& message, const QVariant& details) {
  QByteArray envelope;
  try {
    envelope = StandardMethodCodec::encodeErrorEnvelope({code, message, details});
  } catch (const CodecError&) {
    // Tries again without the details, so that code and message still reach the caller.
    envelope = StandardMethodCodec::encodeErrorEnvelope({code, message, {}});
  }
  answer(envelope);
}

void MethodResult::notImplemented() { answer({}); }

void MethodChannel::invokeMethod(const QString& method, const QVariant& arguments, ReplyCallback onReply) {
  // Encoded first, so that a CodecError leaves before anything is sent.
  const QByteArray message = StandardMethodCodec::encodeMethodCall({method, arguments});
  BinaryMessenger::Reply reply;
  if (onReply) {
    reply = [onReply = std::move(onReply)](const QByteArray& envelope) {
      MethodReply decoded;
      try {
        decoded = StandardMethodCodec::decodeEnvelope(envelope);
      } catch (const CodecError& e) {
        decoded = MethodReply::failure({"invalid_reply", QString::fromUtf8(e.what()), {}});
      }
      onReply(decoded);
    };
  }
  messenger_.send(name_, message, std::move(reply));
}

void MethodChannel::setMethodCallHandler(Handler handler) {
  // Tested before wrapping: the lambda below would make a null handler look like a real one.
  if (!handler) {
    messenger_.setMessageHandler(name_, {});
    return;
  }
  messenger_.setMessageHandler(name_, [name = name_, handler = std::move(handler)](
                                          const QByteArray& message, BinaryMessenger::Reply reply) {
    MethodResult result(std::move(reply));
    MethodCall call;
    try {
      call = StandardMethodCodec::decodeMethodCall(message);
    } catch (const CodecError& e) {
      qCWarning(engineLog).noquote() << "channel" << name << "received a call it cannot decode:" << e.what();
      result.error("invalid_call", QString::fromUtf8(e.what()));
      return;
    }
    try {
      // The handler gets a copy, and `result` keeps the State alive for the catch block. If the
      // handler returns without answering or keeping a copy, the end of this lambda sends the
      // empty envelope.
      handler(call, result);
    } catch (const std::exception& e) {
      qCWarning(engineLog).noquote() << "channel" << name << "method" << call.method << "failed:" << e.what();
      if (!result.answered()) result.error("error", QString::fromUtf8(e.what()));
    }
  });
}

}  // namespace qlm

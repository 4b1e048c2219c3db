#pragma once
// A method channel: method calls with typed values over one channel of the binary messenger,
// encoded with the standard method codec.
//
// The channel is a light handle (messenger and name); the handler lives in the messenger, so a
// channel object may be dropped while its handler stays installed. UI thread only.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "engine/binary_messenger.h"
#include "engine/standard_method_codec.h"

namespace qlm {

/// The answer to one incoming call; answered at most once. Copies share one answer, so a handler
/// may keep a copy for later (in a std::function, say); when the last copy goes away unanswered,
/// the call is answered "not implemented".
class MethodResult {
 public:
  explicit MethodResult(BinaryMessenger::Reply reply);

  void success(const QVariant& result = {});
  void error(const QString& code, const QString& message = {}, const QVariant& details = {});
  void notImplemented();
  bool answered() const { return state_->answered; }

 private:
  struct State {
    BinaryMessenger::Reply reply;
    bool answered = false;
    ~State();
  };
  void answer(const QByteArray& envelope);

  std::shared_ptr<State> state_;
};

class MethodChannel {
 public:
  using Handler = std::function<void(const MethodCall& call, MethodResult result)>;
  using ReplyCallback = std::function<void(const MethodReply& reply)>;

  MethodChannel(BinaryMessenger& messenger, QString name) : messenger_(messenger), name_(std::move(name)) {}

  const QString& name() const { return name_; }

  /// Sends a call; `onReply`, when given, receives the decoded reply (a reply that cannot be
  /// decoded arrives as an error with code "invalid_reply"). Throws CodecError for arguments that
  /// the codec cannot encode.
  void invokeMethod(const QString& method, const QVariant& arguments, ReplyCallback onReply = {});
  /// Installs the handler of incoming calls; a null handler removes it. A call that cannot be
  /// decoded is answered with the error "invalid_call"; a handler that throws answers "error".
  void setMethodCallHandler(Handler handler);
  void resizeChannelBuffer(int size) { messenger_.resizeChannelBuffer(name_, size); }

 private:
  BinaryMessenger& messenger_;
  QString name_;
};

}  // namespace qlm

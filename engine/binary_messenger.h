#pragma once
// The binary messenger: named channels that carry byte messages between the host and the
// application, both living in this process on the UI thread.
//
// Each channel has at most one handler. A message sent to a channel without a handler waits in
// the channel's buffer until a handler is installed; the buffer holds `bufferSize` messages
// (kDefaultBufferSize unless resized, e.g. 64 for "qlm/open_files") and an overflow drops the
// oldest message, whose sender gets an empty reply. Messages reach the handler on a later turn of
// the event loop, always in the order in which they were sent.
//
// UI thread only.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>

namespace qlm {

class BinaryMessenger : public QObject {
  Q_OBJECT
 public:
  /// Answers one message; an empty reply means "not handled". May be null when no answer is wanted.
  using Reply = std::function<void(const QByteArray& reply)>;
  using Handler = std::function<void(const QByteArray& message, Reply reply)>;

  static constexpr int kDefaultBufferSize = 1;

  explicit BinaryMessenger(QObject* parent = nullptr);
  ~BinaryMessenger() override;

  void send(const QString& channel, const QByteArray& message, Reply reply = {});
  /// Installs (or, with a null handler, removes) the channel's handler; buffered messages then
  /// reach it in order.
  void setMessageHandler(const QString& channel, Handler handler);
  /// Sets how many messages the channel keeps while it has no handler; a smaller size drops the
  /// oldest waiting messages at once.
  void resizeChannelBuffer(const QString& channel, int size);

  int bufferSize(const QString& channel) const;
  int pendingCount(const QString& channel) const;

 private:
  struct Pending {
    QByteArray message;
    Reply reply;
  };
  struct Channel {
    Handler handler;
    int bufferSize = kDefaultBufferSize;
    std::deque<Pending> pending;
    bool deliveryScheduled = false;
  };

  void trimToBuffer(const QString& name, Channel& channel);
  void scheduleDelivery(const QString& name, Channel& channel);
  void deliver(const QString& name);

  QHash<QString, Channel> channels_;
};

}  // namespace qlm

/*
 * Queues byte messages per named channel and hands them to that channel's handler from the event
 * loop, not from inside send. Sending to a channel with a handler, or installing a handler while
 * messages wait, posts one queued deliver call; without a handler, trimToBuffer limits the queue
 * instead. All of this works on one table of channels, whose entries are created on first use.
 */
#include "engine/binary_messenger.h"

#include <QMetaObject>

#include "engine/engine_log.h"

namespace qlm {

BinaryMessenger::BinaryMessenger(QObject* parent) : QObject(parent) {}

// Messages still waiting are answered empty, so that no sender waits for ever.
BinaryMessenger::~BinaryMessenger() {
  for (auto& channel : channels_) {
    for (auto& pending : channel.pending) {
      if (pending.reply) pending.reply({});
    }
  }
}

void BinaryMessenger::send(const QString& name, const QByteArray& message, Reply reply) {
  Channel& channel = channels_[name];
  channel.pending.push_back({message, std::move(reply)});
  if (channel.handler) {
    scheduleDelivery(name, channel);
  } else {
    trimToBuffer(name, channel);
  }
}

void BinaryMessenger::setMessageHandler(const QString& name, Handler handler) {
  Channel& channel = channels_[name];
  channel.handler = std::move(handler);
  if (channel.handler && !channel.pending.empty()) scheduleDelivery(name, channel);
}

void BinaryMessenger::resizeChannelBuffer(const QString& name, int size) {
  Channel& channel = channels_[name];
  channel.bufferSize = std::max(0, size);
  if (!channel.handler) trimToBuffer(name, channel);
}

// Looks the channel up without creating it, so an unknown name reports the default size.
int BinaryMessenger::bufferSize(const QString& name) const {
  const auto it = channels_.constFind(name);
  return it == channels_.cend() ? kDefaultBufferSize : it->bufferSize;
}

int BinaryMessenger::pendingCount(const QString& name) const {
  const auto it = channels_.constFind(name);
  return it == channels_.cend() ? 0 : int(it->pending.size());
}

void BinaryMessenger::trimToBuffer(const QString& name, Channel& channel) {
  while (channel.pending.size() > size_t(channel.bufferSize)) {
    qCWarning(engineLog).noquote() << "channel" << name << "has no handler and a full buffer of"
                                   << channel.bufferSize << "messages: dropped the oldest";
    // Moved out first, because pop_front destroys the entry that holds it.
    Reply reply = std::move(channel.pending.front().reply);
    channel.pending.pop_front();
    if (reply) reply({});
  }
}

void BinaryMessenger::scheduleDelivery(const QString& name, Channel& channel) {
  // One posted call drains the whole queue, so three sends in a row post a single deliver.
  if (channel.deliveryScheduled) return;
  channel.deliveryScheduled = true;
  QMetaObject::invokeMethod(
      this, [this, name] { deliver(name); }, Qt::QueuedConnection);
}

// Hands the waiting messages to the handler one by one. The handler may send, replace itself or
// remove itself, so the channel is looked up again for every message.
void BinaryMessenger::deliver(const QString& name) {
  // Cleared before the loop, so a send from inside a handler can post a new call; if this loop has
  // already taken that message, the later call finds an empty queue and ends.
  channels_[name].deliveryScheduled = false;
  for (;;) {
    Channel& channel = channels_[name];
    if (!channel.handler || channel.pending.empty()) break;
    Pending next = std::move(channel.pending.front());
    channel.pending.pop_front();
    // A copy, so that a handler which replaces or removes itself does not destroy the function
    // still running.
    Handler handler = channel.handler;
    try {
      handler(next.message, std::move(next.reply));
    } catch (const std::exception& e) {
      qCWarning(engineLog).noquote() << "channel" << name << "handler failed:" << e.what();
    }
  }
  Channel& channel = channels_[name];
  // A handler that removed itself may leave more messages than the buffer allows.
  if (!channel.handler) trimToBuffer(name, channel);
}

}  // namespace qlm

#pragma once
// What the phone-link server asks of the link behind it (the phone-link controller): the library
// it offers, the batch queued for the phone, and every change of the link's state. UI thread.

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "core/utils/task.h"
#include "features/import/phone_link/phone_link_protocol.h"

namespace qlm {

class PhoneLinkHost {
 public:
  virtual ~PhoneLinkHost() = default;

  /// The whole library offer, in the order the phone shows it.
  virtual QList<LinkTrack> library() = 0;
  /// A number that moves whenever the library offer may have changed, so that one answer serves
  /// every request until then; none when the host cannot tell (the offer is then read anew).
  virtual std::optional<quint64> libraryVersion() { return std::nullopt; }
  virtual std::optional<LinkTrack> track(const QString& id) = 0;
  /// The cover image file of a track, when it has one.
  virtual std::optional<QString> artwork(const QString& id) = 0;
  /// The unfinished batch for the phone.
  virtual std::optional<LinkBatch> outbox() = 0;
  virtual void outboxDone(const QString& batchId, qint64 received, qint64 skipped) = 0;

  virtual void phoneConnected(const LinkPhone& phone) = 0;
  virtual void phoneLeft() = 0;
  virtual void sending(const LinkTrack& track) = 0;
  virtual void sendingEnded(const LinkTrack& track, bool success) = 0;
  /// An accepted file part starts arriving.
  virtual void receiving(const QString& cleanedName) = 0;
  /// A file was saved in the inbox; the upload goes on once this completes.
  virtual Task<void> received(ReceivedSong song) = 0;
  /// An accepted file was not kept (already on the desktop, or the upload failed).
  virtual void receivingEnded() = 0;
};

}  // namespace qlm

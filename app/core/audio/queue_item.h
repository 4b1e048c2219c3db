#pragma once
// QueueItem: one track's entry in the play queue, a copy of what the queue and the player screens
// show of a library track. Items are identified by the track id.

#include <QMetaType>
#include <QString>

namespace qlm {

struct QueueItem {
  Q_GADGET
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString filePath MEMBER filePath)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString artist MEMBER artist)
  Q_PROPERTY(QString album MEMBER album)
  Q_PROPERTY(qint64 durationMs MEMBER durationMs)
  Q_PROPERTY(QString artworkId MEMBER artworkId)
 public:
  QString id;
  /// The stored path (see the song storage for how it becomes a file on disk).
  QString filePath;
  QString title, artist, album;
  /// Length in milliseconds; 0 or less means not measured yet.
  qint64 durationMs = 0;
  /// Artwork store id; empty when the track has no picture.
  QString artworkId;

  bool operator==(const QueueItem&) const = default;
};

struct Track;

/// The queue item of a library track.
QueueItem queueItemFromTrack(const Track& track);

}  // namespace qlm

Q_DECLARE_METATYPE(qlm::QueueItem)

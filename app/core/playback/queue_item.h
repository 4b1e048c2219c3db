#pragma once
// QueueItem: one track's entry in the play queue, what the queue and the player screens show of a
// library track. An item shares the track's immutable record (with the library in memory, when
// it holds the same values) instead of copying its texts: a queue of 100 000 tracks is then a
// list of pointers. Items are identified by the track id.

#include <QList>
#include <QMetaType>
#include <QString>

#include "core/db/track.h"

namespace qlm {

class QueueItem {
  Q_GADGET
  Q_PROPERTY(QString id READ id)
  Q_PROPERTY(QString filePath READ filePath)
  Q_PROPERTY(QString title READ title)
  Q_PROPERTY(QString artist READ artist)
  Q_PROPERTY(QString album READ album)
  Q_PROPERTY(qint64 durationMs READ durationMs)
  Q_PROPERTY(QString artworkId READ artworkId)
 public:
  /// An item of no track: every value empty.
  QueueItem();
  explicit QueueItem(TrackPtr track);
  QueueItem(const QString& id, const QString& filePath, const QString& title, const QString& artist,
            const QString& album, qint64 durationMs, const QString& artworkId);

  const QString& id() const { return track_->id; }
  /// The stored path (see the song storage for how it becomes a file on disk).
  const QString& filePath() const { return track_->filePath; }
  const QString& title() const { return track_->title; }
  const QString& artist() const { return track_->artist; }
  const QString& album() const { return track_->album; }
  /// Length in milliseconds; 0 or less means not measured yet.
  qint64 durationMs() const { return track_->durationMs; }
  /// Artwork store id; empty when the track has no picture.
  const QString& artworkId() const { return track_->artworkId; }

  /// The same item with another length, or with other texts and picture.
  QueueItem withDuration(qint64 durationMs) const;
  QueueItem withInfo(const QString& title, const QString& artist, const QString& album,
                     const QString& artworkId) const;

  /// Items are equal when every value above is.
  bool operator==(const QueueItem& other) const;

 private:
  TrackPtr track_;
};

class TrackRepository;

/// The queue item of a track, a copy of its record.
QueueItem queueItemFromTrack(const Track& track);
/// The queue item of a track, sharing the record that the library holds in memory when that has
/// the same values, else a copy.
QueueItem queueItemOf(const Track& track, const TrackRepository& library);
QList<QueueItem> queueItemsOf(const QList<Track>& tracks, const TrackRepository& library);

}  // namespace qlm

Q_DECLARE_METATYPE(qlm::QueueItem)

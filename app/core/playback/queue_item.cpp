/*
 * Wraps track records in queue items that share them by pointer. Every constructor puts a record
 * in place, an empty one if need be, so the accessors read it without a null check. Changed values
 * go into a new record, which leaves other holders of the old one untouched.
 */
#include "core/playback/queue_item.h"

#include <tuple>

#include "core/db/track_repository.h"

namespace qlm {

namespace {

const TrackPtr& noTrack() {
  static const TrackPtr empty = [] {
    auto track = std::make_shared<Track>();
    // Clears the texts explicitly, so the empty item does not depend on Track's own defaults.
    track->title = track->artist = track->album = QString();
    return TrackPtr(std::move(track));
  }();
  return empty;
}

// The values an item shows, for comparing two items.
auto shownValues(const Track& t) {
  // The tuple holds references, so it must not outlive the track.
  return std::tie(t.id, t.filePath, t.title, t.artist, t.album, t.durationMs, t.artworkId);
}

}  // namespace

QueueItem::QueueItem() : track_(noTrack()) {}

QueueItem::QueueItem(TrackPtr track) : track_(track ? std::move(track) : noTrack()) {}

QueueItem::QueueItem(const QString& id, const QString& filePath, const QString& title, const QString& artist,
                     const QString& album, qint64 durationMs, const QString& artworkId) {
  auto track = std::make_shared<Track>();
  track->id = id;
  track->filePath = filePath;
  track->title = title;
  track->artist = artist;
  track->album = album;
  track->durationMs = durationMs;
  track->artworkId = artworkId;
  track_ = std::move(track);
}

QueueItem QueueItem::withDuration(qint64 durationMs) const {
  auto track = std::make_shared<Track>(*track_);
  track->durationMs = durationMs;
  return QueueItem(std::move(track));
}

QueueItem QueueItem::withInfo(const QString& title, const QString& artist, const QString& album,
                              const QString& artworkId) const {
  auto track = std::make_shared<Track>(*track_);
  track->title = title;
  track->artist = artist;
  track->album = album;
  track->artworkId = artworkId;
  return QueueItem(std::move(track));
}

bool QueueItem::operator==(const QueueItem& other) const {
  // Items sharing one record are equal without reading any text, which keeps comparing long queues
  // cheap.
  return track_ == other.track_ || shownValues(*track_) == shownValues(*other.track_);
}

QueueItem queueItemFromTrack(const Track& track) { return QueueItem(std::make_shared<const Track>(track)); }

QueueItem queueItemOf(const Track& track, const TrackRepository& library) {
  TrackPtr loaded = library.loadedById(track.id);
  // The library's record is shared only if the whole track matches; a track that is not loaded or
  // differs gets its own copy.
  return loaded && *loaded == track ? QueueItem(std::move(loaded)) : queueItemFromTrack(track);
}

QList<QueueItem> queueItemsOf(const QList<Track>& tracks, const TrackRepository& library) {
  QList<QueueItem> items;
  items.reserve(tracks.size());
  for (const Track& track : tracks) items.append(queueItemOf(track, library));
  return items;
}

}  // namespace qlm

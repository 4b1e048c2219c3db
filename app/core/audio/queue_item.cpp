/*
 * Copies a track's fields into a queue entry.
 */
#include "core/audio/queue_item.h"

#include "core/db/track.h"

namespace qlm {

QueueItem queueItemFromTrack(const Track& track) {
  // Positional: the order must match QueueItem's members.
  return QueueItem{track.id,    track.filePath,   track.title,    track.artist,
                   track.album, track.durationMs, track.artworkId};
}

}  // namespace qlm

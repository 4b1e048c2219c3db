#pragma once
// The checks of a track edit and the values it resolves to: texts are trimmed, an emptied artist,
// album or genre keeps the track's value (a field cannot be cleared), and a track number must be
// a number of at most 10 digits that no other track of the same album by the same artist has.

#include <QString>
#include <functional>

#include "core/db/track.h"
#include "features/library/tag_edit/track_edit.h"

namespace qlm {

/// The values a checked edit gives the track.
struct CheckedEdit {
  QString title;
  QString artist;
  QString album;
  QString genre;
  qint64 trackNumber = 0;

  /// True when these values are exactly the track's own.
  bool sameAs(const Track& track) const;
};

/// Whether another track of `album` by `artist` has `number` (the track's own is left out).
using NumberTaken = std::function<bool(const QString& album, const QString& artist, qint64 number)>;

/// Checks `edit` against `track`. Throws TrackEditException with the translated reason. The
/// placeholder album "Unknown" is never checked for repeated numbers: it is no album.
CheckedEdit checkTrackEdit(const Track& track, const TrackEdit& edit, const NumberTaken& numberTaken);

}  // namespace qlm

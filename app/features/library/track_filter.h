#pragma once
// Search filtering of track lists: a track matches when its lower-cased title, file name, artist,
// album or genre contains the trimmed, lower-cased query.

#include <QList>
#include <QString>

#include "features/library/track_sorting.h"

namespace qlm {

bool trackMatches(const Track& track, const QString& query);
/// Whether every query matches both tracks or neither: they have the same searched texts.
bool sameSearchedTexts(const Track& a, const Track& b);
/// The matching tracks in their given order; the given list itself for a blank query.
TrackList filterTracks(const TrackList& tracks, const QString& query);

/// The lower-cased search texts of a list, made once per list so that every typed character scans
/// ready texts instead of lower-casing five fields of every track again.
class TrackSearchIndex {
 public:
  TrackSearchIndex() = default;
  /// Indexes `tracks` in their given order.
  explicit TrackSearchIndex(const TrackList& tracks);
  /// Indexes `tracks` in the order of the positions `order` (each a position in `tracks`).
  TrackSearchIndex(const TrackList& tracks, const QList<int>& order);

  /// Indices into the indexed order of the tracks that match, in order; all of them when blank.
  QList<int> matchingRows(const QString& query) const;
  /// Whether this indexes exactly these lists (the same instances, not equal copies).
  bool indexes(const TrackList& tracks, const QList<int>& order) const {
    return tracks_.isSharedWith(tracks) && order_.isSharedWith(order);
  }

 private:
  TrackList tracks_;
  QList<int> order_;
  // Per track the five fields joined by U+0000, which a typed query does not contain; a query that
  // does is checked field by field.
  QStringList haystacks_;
};

}  // namespace qlm

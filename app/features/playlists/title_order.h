#pragma once
// The natural order of track titles, with each title's key kept from one list to the next. The
// smart lists and the track picker break their ties by title; ranking a list gives every track
// its place in title order once, so their sorts compare small integers instead of building or
// comparing title keys. A list whose tracks and titles are those of the previous call (a listen,
// a favourite) is ranked without any work beyond the check; otherwise only new or retitled
// tracks get new keys. UI thread, or one owner at a time.

#include <QHash>
#include <QString>
#include <vector>

#include "features/library/library_tracks.h"

namespace qlm {

class TitleOrder {
 public:
  /// The rank of each track of `tracks` (same positions) in natural title order; tracks with
  /// equal keys share a rank. Valid until the next call.
  const std::vector<int>& rank(const TrackList& tracks);

 private:
  bool sameAsLast(const TrackList& tracks) const;

  struct Known {
    QString title;
    NaturalKey key;
  };
  QHash<QString, Known> keys_;  // by track id
  std::vector<QString> lastIds_;
  std::vector<QString> lastTitles_;
  std::vector<int> ranks_;
};

}  // namespace qlm

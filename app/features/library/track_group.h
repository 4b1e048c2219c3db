#pragma once
// Grouping of the library's tracks into albums, artists or genres.

#include <QList>
#include <QStringList>

#include "features/library/track_sorting.h"
#include "shared/navigation/group_ref.h"

namespace qlm {

struct TrackGroup {
  QString name;  // the exact field value its tracks share
  TrackList tracks;
  QString lowerName;  // the name lower-cased: the groups' order

  /// The first three non-empty artwork ids of its tracks, in track order (repeats kept).
  QStringList artworkIds() const;
  qint64 durationMs() const;
};

/// The album, artist or genre of a track for the grouped section (genre for any other section).
const QString& groupKeyOf(const Track& track, AppSection section);

/// The order of groups: by lower-cased name in code-unit order, names equal when lower-cased by
/// their exact text. Below 0 when `a` comes first.
int groupOrder(const TrackGroup& a, const TrackGroup& b);

/// The groups of `tracks` by exact field text, each holding its tracks in the given order, in
/// groupOrder.
QList<TrackGroup> groupTracks(const TrackList& tracks, AppSection section);

/// The tracks of one group, in the given order; empty when no track has that name.
TrackList tracksOfGroup(const TrackList& tracks, const GroupRef& group);

}  // namespace qlm

/*
 * Splits a track list into groups by one field's exact text and sorts them. groupTracks and
 * tracksOfGroup both take the field from groupKeyOf, so a group's name finds the same tracks again
 * later.
 */
#include "features/library/track_group.h"

#include <QHash>
#include <algorithm>

namespace qlm {

QStringList TrackGroup::artworkIds() const {
  QStringList ids;
  for (const Track& t : tracks) {
    if (t.artworkId.isEmpty()) continue;
    ids.append(t.artworkId);
    if (ids.size() == 3) break;
  }
  return ids;
}

qint64 TrackGroup::durationMs() const {
  qint64 total = 0;
  for (const Track& t : tracks) total += t.durationMs;
  return total;
}

const QString& groupKeyOf(const Track& track, AppSection section) {
  switch (section) {
    case AppSection::albums:
      return track.album;
    case AppSection::artists:
      return track.artist;
    default:
      return track.genre;
  }
}

int groupOrder(const TrackGroup& a, const TrackGroup& b) {
  // "ABBA" and "abba" tie on the lower-cased name; the exact text then puts "ABBA" first.
  if (const int c = a.lowerName.compare(b.lowerName)) return c;
  return a.name.compare(b.name);
}

QList<TrackGroup> groupTracks(const TrackList& tracks, AppSection section) {
  QList<TrackGroup> groups;
  QHash<QString, qsizetype> indexOfName;
  for (const Track& t : tracks) {
    const QString& key = groupKeyOf(t, section);
    auto found = indexOfName.constFind(key);
    if (found == indexOfName.constEnd()) {
      // The index is taken before the append, so it is the new group's position. Positions stay
      // valid while the list grows, unlike pointers, but not after the sort below.
      found = indexOfName.insert(key, groups.size());
      groups.append(TrackGroup{key, {}, key.toLower()});
    }
    groups[*found].tracks.append(t);
  }
  std::sort(groups.begin(), groups.end(),
            [](const TrackGroup& a, const TrackGroup& b) { return groupOrder(a, b) < 0; });
  return groups;
}

TrackList tracksOfGroup(const TrackList& tracks, const GroupRef& group) {
  TrackList members;
  for (const Track& t : tracks) {
    if (groupKeyOf(t, group.section) == group.name) members.append(t);
  }
  return members;
}

}  // namespace qlm

#pragma once
// The six automatic track lists, computed from play counts, play times, import times and the
// listens of the last week. Never stored: they follow every change of the library. The order of
// the members is the overview's order, and a member's position decides its card style there.

#include <QList>
#include <QString>
#include <array>

#include "features/library/library_tracks.h"
#include "features/playlists/statistics/weekly_plays.h"

namespace qlm {

enum class SmartList { weeklyChart, recentlyPlayed, mostListened, recentlyAdded, recommended, lessPlayed };

inline constexpr std::array<SmartList, 6> kSmartLists{SmartList::weeklyChart,  SmartList::recentlyPlayed,
                                                      SmartList::mostListened, SmartList::recentlyAdded,
                                                      SmartList::recommended,  SmartList::lessPlayed};

/// The English title ("Weekly Chart") and its translation.
QString smartListEnglishTitle(SmartList list);
QString smartListTitle(SmartList list);

/// The list's tracks in its order: the tracks that are not missing and qualify, by the list's
/// keys and then by natural title order. Builds every title key; long-lived callers use
/// SmartListSorter, which keeps them.
TrackList smartTracks(SmartList list, const TrackList& tracks, const WeeklyPlayCounts& weeklyPlays);

}  // namespace qlm

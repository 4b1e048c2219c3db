/*
 * Gives each smart list its title and computes one list in a single call. The English title
 * doubles as the key that the translated title is looked up by.
 */
#include "features/playlists/smart/smart_list.h"

#include "core/l10n/tr.h"
#include "features/playlists/smart/smart_list_sorter.h"

namespace qlm {

QString smartListEnglishTitle(SmartList list) {
  switch (list) {
    case SmartList::weeklyChart:
      return QLM_TR_NOOP("Weekly Chart");
    case SmartList::recentlyPlayed:
      return QLM_TR_NOOP("Recently Played");
    case SmartList::mostListened:
      return QLM_TR_NOOP("Most Listened");
    case SmartList::recentlyAdded:
      return QLM_TR_NOOP("Recently Added");
    case SmartList::recommended:
      return QLM_TR_NOOP("Recommended");
    case SmartList::lessPlayed:
      return QLM_TR_NOOP("Less Played");
  }
  // Reached only by a value outside the enumerators, such as a cast integer; the title is then a
  // null string.
  return {};
}

QString smartListTitle(SmartList list) { return qlm::tr(smartListEnglishTitle(list)); }

TrackList smartTracks(SmartList list, const TrackList& tracks, const WeeklyPlayCounts& weeklyPlays) {
  return SmartListSorter().sorted(list, tracks, weeklyPlays);
}

}  // namespace qlm

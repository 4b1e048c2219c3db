#pragma once
// The records the statistics and the smart lists read: the listens and the library events of the
// last 400 days, counted back from when the provider was first read.

#include "core/di/provider.h"
#include "features/playlists/statistics/recent_records.h"
#include "features/playlists/statistics/stats_clock.h"
#include "features/playlists/statistics/stats_types.h"

namespace qlm {

using PlayRecords = RecentRecords<PlayRecord>;
using LibraryEventRecords = RecentRecords<EventRecord>;

std::shared_ptr<PlayRecords> makePlayRecords(LibraryDatabase& db, qint64 cutoff);
std::shared_ptr<LibraryEventRecords> makeLibraryEventRecords(LibraryDatabase& db, qint64 cutoff);

inline const Provider<PlayRecords> playRecordsProvider{
    "playRecordsProvider", [](ProviderContainer& c) {
      return makePlayRecords(c.read(realmProvider),
                             c.read(statsClockProvider).nowSeconds() - kRecentRecordsSeconds);
    }};

inline const Provider<LibraryEventRecords> libraryEventsProvider{
    "libraryEventsProvider", [](ProviderContainer& c) {
      return makeLibraryEventRecords(c.read(realmProvider),
                                     c.read(statsClockProvider).nowSeconds() - kRecentRecordsSeconds);
    }};

}  // namespace qlm

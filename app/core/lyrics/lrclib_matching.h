#pragma once
// Choosing among LRCLIB records for a track: the one record an automatic or one-click search
// takes, and the order of the versions the user picks from. Pure functions; any thread.

#include <QList>
#include <optional>

#include "core/lyrics/lrclib_record.h"
#include "core/lyrics/lyrics_search_query.h"

namespace qlm {

/// A record's duration may differ from the track's by this much (inclusive) and still fit.
inline constexpr double kDurationToleranceSec = 3.0;
inline constexpr int kMaxCandidates = 20;

/// The best fitting record: usable, with a duration within the tolerance of the query's, and a
/// title that matches (equal after normalizing scores 3, one containing the other 1); an equal
/// first artist adds 2, containment 1, synced text 1. Ties go to the smaller duration difference,
/// then to the earlier record. None without a query duration or when nothing fits. A record whose
/// title does not match is never chosen, whatever its artist.
std::optional<LrclibRecord> pickBest(const QList<LrclibRecord>& records, const LyricsSearchQuery& query);

/// The versions to offer: records with text, each id once (the first), the query's first artist's
/// records first, each group by duration difference (records without duration last), at most
/// kMaxCandidates.
QList<LrclibRecord> orderCandidates(const QList<LrclibRecord>& records, const LyricsSearchQuery& query);

}  // namespace qlm

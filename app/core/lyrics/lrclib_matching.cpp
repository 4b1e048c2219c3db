/*
 * Both public functions compare names in the form normalizeForMatch gives and measure records
 * against the query's primary artist and duration. pickBest filters hard and keeps one running
 * best, while orderCandidates drops only records without text and repeated ids, then sorts. Both
 * work on pointers into the caller's list and copy records only into the result.
 */
#include "core/lyrics/lrclib_matching.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qlm {
namespace {

// The empty check comes first because every string contains the empty one, which would otherwise
// score 1.
int matchScore(const QString& a, const QString& b, int weight) {
  if (a.isEmpty() || b.isEmpty()) return 0;
  if (a == b) return weight;
  return a.contains(b) || b.contains(a) ? 1 : 0;
}

QString normalizedPrimaryArtist(const LyricsSearchQuery& query) {
  const auto artist = query.primaryArtist();
  return artist ? normalizeForMatch(*artist) : QString();
}

}  // namespace

std::optional<LrclibRecord> pickBest(const QList<LrclibRecord>& records, const LyricsSearchQuery& query) {
  if (query.durationSec <= 0) return std::nullopt;
  const QString title = normalizeForMatch(query.title);
  const QString artist = normalizedPrimaryArtist(query);
  const LrclibRecord* best = nullptr;
  int bestScore = 0;
  double bestDifference = 0;
  for (const LrclibRecord& record : records) {
    if (!record.isUsable() || !record.duration) continue;
    const double difference = std::fabs(*record.duration - query.durationSec);
    // Negated so that a NaN difference is rejected as well.
    if (!(difference <= kDurationToleranceSec)) continue;
    const int titleScore = matchScore(title, normalizeForMatch(record.trackName.value_or(QString())), 3);
    if (titleScore == 0) continue;  // an artist alone never makes the automatic choice
    int score = titleScore;
    if (!artist.isEmpty())
      score += matchScore(artist, normalizeForMatch(record.artistName.value_or(QString())), 2);
    if (record.hasSynced()) score += 1;
    // A contained title with an equal artist and synced text (1 + 2 + 1 = 4) beats an equal title
    // alone (3). Both comparisons are strict, so a full tie keeps the earlier record.
    if (!best || score > bestScore || (score == bestScore && difference < bestDifference)) {
      best = &record;
      bestScore = score;
      bestDifference = difference;
    }
  }
  return best ? std::optional<LrclibRecord>(*best) : std::nullopt;
}

QList<LrclibRecord> orderCandidates(const QList<LrclibRecord>& records, const LyricsSearchQuery& query) {
  struct Ranked {
    int artistRank;
    double difference;
    const LrclibRecord* record;
  };
  const QString artist = normalizedPrimaryArtist(query);
  QSet<qint64> seen;
  std::vector<Ranked> ranked;
  for (const LrclibRecord& record : records) {
    // The id is noted only after the text check, so a record without text does not hide a later
    // one with the same id.
    if (!(record.hasSynced() || record.hasPlain()) || seen.contains(record.id)) continue;
    seen.insert(record.id);
    const bool sameArtist =
        artist.isEmpty() || normalizeForMatch(record.artistName.value_or(QString())) == artist;
    double difference = std::numeric_limits<double>::max();
    if (query.durationSec > 0 && record.duration)
      difference = std::fabs(*record.duration - query.durationSec);
    if (std::isnan(difference)) difference = std::numeric_limits<double>::max();  // keeps the order strict
    ranked.push_back({sameArtist ? 0 : 1, difference, &record});
  }
  // Stable, so records equal in rank and difference keep their incoming order.
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    return a.artistRank != b.artistRank ? a.artistRank < b.artistRank : a.difference < b.difference;
  });
  QList<LrclibRecord> ordered;
  for (const Ranked& r : ranked) {
    if (ordered.size() == kMaxCandidates) break;
    ordered.append(*r.record);
  }
  return ordered;
}

}  // namespace qlm

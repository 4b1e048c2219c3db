/*
 * Keeps the per-track counts current by running the same full count at the start, on each change
 * of the records and on each timer call, where the next timer is armed.
 */
#include "features/playlists/statistics/weekly_plays.h"

namespace qlm {

namespace {

constexpr qint64 kWeekSeconds = 604'800;

}  // namespace

WeeklyPlayCounts countWeeklyPlays(const QList<PlayRecord>& records, qint64 nowSeconds) {
  const qint64 windowStart = nowSeconds - kWeekSeconds;
  WeeklyPlayCounts counts;
  for (const PlayRecord& record : records)
    if (record.playedAt >= windowStart) ++counts[record.trackId];
  return counts;
}

WeeklyPlays::WeeklyPlays(std::shared_ptr<PlayRecords> records, std::shared_ptr<StatsClock> clock)
    : records_(std::move(records)), clock_(std::move(clock)) {
  counts_ = countWeeklyPlays(records_->records(), clock_->nowSeconds());
  connect(records_.get(), &RecentRecordsBase::changed, this, &WeeklyPlays::recount);
  armTimer();
}

void WeeklyPlays::recount() {
  WeeklyPlayCounts counts = countWeeklyPlays(records_->records(), clock_->nowSeconds());
  // A recount that finds nothing new stays silent, so listeners are not woken by every timer call.
  if (counts == counts_) return;
  counts_ = std::move(counts);
  emit changed();
}

void WeeklyPlays::armTimer() {
  // The callback arms its successor, which replaces the handle in timer_.
  timer_ = clock_->clock().startTimer(kRecountMs, [this] {
    recount();
    armTimer();
  });
}

}  // namespace qlm

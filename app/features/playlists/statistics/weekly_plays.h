#pragma once
// How often each track was listened to in the last seven days (604 800 s), for the Weekly Chart.
// It counts again whenever the listens change, and at least once an hour, so that listens that
// grow older than a week leave the chart even while nothing new is played. Tracks without a
// listen in the window have no entry. UI thread only.

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

#include "core/di/provider.h"
#include "features/playlists/statistics/listening_records.h"

namespace qlm {

using WeeklyPlayCounts = QHash<QString, int>;

/// The listens of `records` at or after `nowSeconds` - 604 800, per track id.
WeeklyPlayCounts countWeeklyPlays(const QList<PlayRecord>& records, qint64 nowSeconds);

class WeeklyPlays : public QObject {
  Q_OBJECT

 public:
  WeeklyPlays(std::shared_ptr<PlayRecords> records, std::shared_ptr<StatsClock> clock);

  const WeeklyPlayCounts& counts() const { return counts_; }

  static constexpr qint64 kRecountMs = 3'600'000;

 signals:
  /// The counts differ from before.
  void changed();

 private:
  void recount();
  void armTimer();

  std::shared_ptr<PlayRecords> records_;
  std::shared_ptr<StatsClock> clock_;
  std::unique_ptr<ClockTimer> timer_;
  WeeklyPlayCounts counts_;
};

inline const Provider<WeeklyPlays> weeklyPlaysProvider{
    "weeklyPlaysProvider", [](ProviderContainer& c) {
      return std::make_shared<WeeklyPlays>(c.shared(playRecordsProvider), c.shared(statsClockProvider));
    }};

}  // namespace qlm

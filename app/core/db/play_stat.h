#pragma once
// One recorded listen of a track: when, and from where to where it played (seconds).

#include <QJsonObject>
#include <QString>
#include <optional>

namespace qlm {

struct PlayStat {
  QString id;       ///< UUID v4 text, primary key
  QString trackId;  ///< indexed
  qint64 playedAt = 0;
  double startSec = 0;
  double endSec = 0;
  double playedSec = 0;

  bool operator==(const PlayStat&) const = default;

  QJsonObject toJson() const;
  /// None when `id` or `trackId` is absent.
  static std::optional<PlayStat> fromJson(const QJsonObject& object);
};

}  // namespace qlm

#pragma once
// One track's place in a playlist; a playlist's order is its entries by ascending sortOrder.

#include <QJsonObject>
#include <QString>
#include <optional>

namespace qlm {

struct PlaylistEntry {
  QString id;          ///< UUID v4 text, primary key
  QString playlistId;  ///< indexed
  QString trackId;     ///< indexed
  qint64 sortOrder = 0;

  bool operator==(const PlaylistEntry&) const = default;

  QJsonObject toJson() const;
  /// None when `id`, `playlistId` or `trackId` is absent.
  static std::optional<PlaylistEntry> fromJson(const QJsonObject& object);
};

}  // namespace qlm

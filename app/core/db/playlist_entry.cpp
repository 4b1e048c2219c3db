#include "core/db/playlist_entry.h"

#include "core/db/record_json.h"

namespace qlm {

QJsonObject PlaylistEntry::toJson() const {
  return QJsonObject{{"id", id}, {"playlistId", playlistId}, {"trackId", trackId}, {"sortOrder", sortOrder}};
}

std::optional<PlaylistEntry> PlaylistEntry::fromJson(const QJsonObject& o) {
  using namespace record_json;
  if (!hasTexts(o, {"id", "playlistId", "trackId"})) return std::nullopt;
  return PlaylistEntry{.id = text(o, "id"),
                       .playlistId = text(o, "playlistId"),
                       .trackId = text(o, "trackId"),
                       .sortOrder = integer(o, "sortOrder")};
}

}  // namespace qlm

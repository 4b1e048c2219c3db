/*
 * Converts a playlist entry to and from a JSON object whose keys equal the field names.
 */
#include "core/db/playlist_entry.h"

#include "core/db/record_json.h"

namespace qlm {

QJsonObject PlaylistEntry::toJson() const {
  return QJsonObject{{"id", id}, {"playlistId", playlistId}, {"trackId", trackId}, {"sortOrder", sortOrder}};
}

std::optional<PlaylistEntry> PlaylistEntry::fromJson(const QJsonObject& o) {
  using namespace record_json;
  // An entry means nothing without both its playlist and its track, so all three ids are required;
  // sortOrder falls back to 0.
  if (!hasTexts(o, {"id", "playlistId", "trackId"})) return std::nullopt;
  return PlaylistEntry{.id = text(o[u"id"]),
                       .playlistId = text(o[u"playlistId"]),
                       .trackId = text(o[u"trackId"]),
                       .sortOrder = integer(o[u"sortOrder"])};
}

}  // namespace qlm

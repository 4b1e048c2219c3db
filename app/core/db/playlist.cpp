/*
 * Converts a playlist to and from a JSON object whose keys equal the field names.
 */
#include "core/db/playlist.h"

#include "core/db/record_json.h"

namespace qlm {

QJsonObject Playlist::toJson() const {
  return QJsonObject{{"id", id}, {"name", name}, {"createdAt", createdAt}, {"isEditable", isEditable}};
}

std::optional<Playlist> Playlist::fromJson(const QJsonObject& o) {
  using namespace record_json;
  if (!hasTexts(o, {"id", "name"})) return std::nullopt;
  // An absent isEditable reads as true, the same default as the struct's, while an absent
  // createdAt reads as 0.
  return Playlist{.id = text(o[u"id"]),
                  .name = text(o[u"name"]),
                  .createdAt = integer(o[u"createdAt"]),
                  .isEditable = flag(o[u"isEditable"], true)};
}

}  // namespace qlm

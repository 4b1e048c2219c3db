/*
 * Turns a track into JSON and back by expanding the field list of track.h, so both directions
 * cover the same fields.
 */
#include "core/db/track.h"

#include "core/db/record_json.h"

namespace qlm {

QJsonObject Track::toJson() const {
  QJsonObject object;
// The key is the field's spelling in the list, so renaming a field changes the JSON form.
#define QLM_TRACK_TO_JSON(name, ...) object.insert(QLatin1String(#name), name);
  QLM_TRACK_FIELDS(QLM_TRACK_TO_JSON)
#undef QLM_TRACK_TO_JSON
  return object;
}

std::optional<Track> Track::fromJson(const QJsonObject& o) {
  if (!record_json::hasTexts(o, {"id", "filePath"})) return std::nullopt;
  Track track;
#define QLM_TRACK_FROM_JSON(name, ...) record_json::read(o, #name, track.name);
  QLM_TRACK_FIELDS(QLM_TRACK_FROM_JSON)
#undef QLM_TRACK_FROM_JSON
  return track;
}

}  // namespace qlm

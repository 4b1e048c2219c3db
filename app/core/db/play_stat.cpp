/*
 * Converts a listen to and from a JSON object whose keys equal the field names, so both functions
 * have to change together when a field does.
 */
#include "core/db/play_stat.h"

#include "core/db/record_json.h"

namespace qlm {

QJsonObject PlayStat::toJson() const {
  return QJsonObject{
      {"id", id},         {"trackId", trackId},    {"playedAt", playedAt}, {"startSec", startSec},
      {"endSec", endSec}, {"playedSec", playedSec}};
}

std::optional<PlayStat> PlayStat::fromJson(const QJsonObject& o) {
  using namespace record_json;
  // Only the two ids are required; a number that is absent or of another type becomes 0 and the
  // record is still read.
  if (!hasTexts(o, {"id", "trackId"})) return std::nullopt;
  return PlayStat{.id = text(o[u"id"]),
                  .trackId = text(o[u"trackId"]),
                  .playedAt = integer(o[u"playedAt"]),
                  .startSec = real(o[u"startSec"]),
                  .endSec = real(o[u"endSec"]),
                  .playedSec = real(o[u"playedSec"])};
}

}  // namespace qlm

#include "core/db/track.h"

#include "core/db/record_json.h"

namespace qlm {

QJsonObject Track::toJson() const {
  return QJsonObject{
      {"id", id},
      {"filePath", filePath},
      {"title", title},
      {"artist", artist},
      {"album", album},
      {"genre", genre},
      {"trackNumber", trackNumber},
      {"durationMs", durationMs},
      {"sizeBytes", sizeBytes},
      {"modifiedAt", modifiedAt},
      {"addedAt", addedAt},
      {"lastPlayedAt", lastPlayedAt},
      {"lastPlayedProgress", lastPlayedProgress},
      {"playCount", playCount},
      {"isFavorite", isFavorite},
      {"favoriteOrder", favoriteOrder},
      {"isMissing", isMissing},
      {"artworkId", artworkId},
      {"searchText", searchText},
  };
}

std::optional<Track> Track::fromJson(const QJsonObject& o) {
  using namespace record_json;
  if (!hasTexts(o, {"id", "filePath"})) return std::nullopt;
  const Track d;
  return Track{
      .id = text(o, "id"),
      .filePath = text(o, "filePath"),
      .title = text(o, "title", d.title),
      .artist = text(o, "artist", d.artist),
      .album = text(o, "album", d.album),
      .genre = text(o, "genre", d.genre),
      .trackNumber = integer(o, "trackNumber"),
      .durationMs = integer(o, "durationMs"),
      .sizeBytes = integer(o, "sizeBytes"),
      .modifiedAt = integer(o, "modifiedAt"),
      .addedAt = integer(o, "addedAt"),
      .lastPlayedAt = integer(o, "lastPlayedAt"),
      .lastPlayedProgress = real(o, "lastPlayedProgress"),
      .playCount = integer(o, "playCount"),
      .isFavorite = flag(o, "isFavorite"),
      .favoriteOrder = integer(o, "favoriteOrder"),
      .isMissing = flag(o, "isMissing"),
      .artworkId = text(o, "artworkId"),
      .searchText = text(o, "searchText"),
  };
}

}  // namespace qlm

/*
 * Turns a library event into JSON and back and stamps new ones; fromJson reads the four keys that
 * toJson writes, so a renamed key must change in both.
 */
#include "core/db/library_event.h"

#include "core/db/record_json.h"
#include "core/db/record_values.h"

namespace qlm {

QJsonObject LibraryEvent::toJson() const {
  return QJsonObject{{"id", id}, {"kind", kind}, {"at", at}, {"count", count}};
}

std::optional<LibraryEvent> LibraryEvent::fromJson(const QJsonObject& o) {
  using namespace record_json;
  // Only the two texts are required here; the numbers are not checked for presence.
  if (!hasTexts(o, {"id", "kind"})) return std::nullopt;
  return LibraryEvent{
      .id = text(o[u"id"]), .kind = text(o[u"kind"]), .at = integer(o[u"at"]), .count = integer(o[u"count"])};
}

LibraryEvent libraryEvent(const QString& kind, qint64 count) {
  return LibraryEvent{.id = newRecordId(), .kind = kind, .at = unixSecondsNow(), .count = count};
}

}  // namespace qlm

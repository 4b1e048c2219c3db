/*
 * Builds the track field names from the schema's column definitions on first use, leaving out the
 * one name that isListedTrackField rejects too, so both functions follow the same exclusion.
 */
#include "core/db/track_fields.h"

#include <cstring>

#include "core/db/schema.h"

namespace qlm {

namespace {
constexpr const char* kUnlistedField = "lastPlayedProgress";
}

const QStringList& listedTrackFields() {
  static const QStringList fields = [] {
    QStringList names;
    for (const ColumnDef& column : tableOf(RecordType::Track).columns)
      if (std::strcmp(column.name, kUnlistedField) != 0) names << QLatin1String(column.name);
    return names;
  }();
  return fields;
}

bool isListedTrackField(const char* name) { return std::strcmp(name, kUnlistedField) != 0; }

}  // namespace qlm

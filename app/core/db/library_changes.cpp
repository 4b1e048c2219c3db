/*
 * Gathers changed ids in sets, so a record changed twice counts once and merging is a union.
 */
#include "core/db/library_changes.h"

namespace qlm {

bool LibraryChanges::isEmpty() const {
  if (everything) return false;
  for (const auto& set : changedIds)
    if (!set.isEmpty()) return false;
  return true;
}

void LibraryChanges::add(RecordType type, const QString& id, bool listedFieldChanged) {
  changedIds[int(type)].insert(id);
  // A listed track stays listed: a later progress-only change does not take it out again.
  if (type == RecordType::Track && listedFieldChanged) listedTracks.insert(id);
}

void LibraryChanges::merge(const LibraryChanges& other) {
  for (int i = 0; i < kRecordTypeCount; ++i) changedIds[i].unite(other.changedIds[i]);
  listedTracks.unite(other.listedTracks);
  everything = everything || other.everything;
}

}  // namespace qlm

#include "core/db/track_cache.h"

#include "core/db/track_queries.h"

namespace qlm {

TrackCache::TrackCache(DbConnection& db) : db_(db) {}

void TrackCache::reload() {
  QHash<QString, CachedTrack> fresh;
  // Sized up front: growing a hash of 100 000 tracks step by step costs more than reading them.
  fresh.reserve(track_queries::count(db_));
  track_queries::forEach(db_, [&](Track&& track, qint64 rowId) {
    QString id = track.id;
    fresh.emplace(std::move(id), CachedTrack{std::make_shared<const Track>(std::move(track)), rowId});
  });
  tracks_ = std::move(fresh);
}

void TrackCache::apply(const LibraryChanges& changes) {
  if (changes.everything) return reload();
  for (const QString& id : changes.ids(RecordType::Track)) {
    auto row = track_queries::rowById(db_, id);
    if (row)
      tracks_.insert(id, CachedTrack{std::make_shared<const Track>(std::move(row->first)), row->second});
    else
      tracks_.remove(id);
  }
}

const CachedTrack* TrackCache::find(const QString& id) const {
  auto it = tracks_.constFind(id);
  return it == tracks_.constEnd() ? nullptr : &it.value();
}

}  // namespace qlm

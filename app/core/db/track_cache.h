#pragma once
// Every track of the library in memory, loaded once at start-up and kept exact after each commit
// by re-reading only the changed tracks, so that lists of 100 000 tracks never query the whole
// table again. Owned by LibraryDatabase; UI thread only. Reads throw DbError.

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

#include "core/db/library_changes.h"
#include "core/db/track.h"

namespace qlm {

class DbConnection;

/// A track with its row number, which orders equal sort keys by insertion.
struct CachedTrack {
  TrackPtr track;
  qint64 rowId = 0;
};

class TrackCache {
  using Shard = QHash<QString, CachedTrack>;

 public:
  /// The tracks of one full read, in the shards of the readers that read them.
  using Contents = std::vector<Shard>;

  explicit TrackCache(DbConnection& db);

  /// Reads every track again; a large library is read by several workers, each on a connection of
  /// its own. Throws DbError.
  void reload();
  /// Reads every committed track of the library file at `path` on the calling thread and workers,
  /// each on a connection of its own: for a load that the UI thread does not wait for. Safe on any
  /// thread. Throws DbError.
  static Contents readAll(const QString& path);
  /// Takes the result of readAll in place of what the cache held, and gives back what it held: the
  /// caller lets go of it where that costs nothing (for 100 000 tracks, milliseconds).
  [[nodiscard]] Contents replace(Contents contents) { return std::exchange(shards_, std::move(contents)); }
  /// Re-reads the tracks that `changes` names (all of them when it says everything changed).
  void apply(const LibraryChanges& changes);

  /// Every track as it is now, as a copy that is cheap to take (the shards are shared) and may be
  /// read on any thread while the cache goes on changing.
  Contents contents() const { return shards_; }
  /// The cached track, or null.
  const CachedTrack* find(const QString& id) const;
  /// Calls `visit` with every cached track, in no particular order.
  template <class Visit>
  void forEach(Visit&& visit) const {
    for (const auto& shard : shards_)
      for (const CachedTrack& entry : shard) visit(entry);
  }
  int size() const;

 private:
  Shard* shardOf(const QString& id);

  DbConnection& db_;
  // One shard per reader of the last full load (each built on its reader's thread, so nothing is
  // merged afterwards); tracks added later join the last shard.
  std::vector<Shard> shards_;
};

}  // namespace qlm

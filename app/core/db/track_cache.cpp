#include "core/db/track_cache.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "core/db/sqlite_connection.h"
#include "core/db/track_queries.h"

namespace qlm {

namespace {

// Below this many tracks one reader is quicker than starting several.
constexpr qint64 kParallelFrom = 20000;
constexpr int kMaxReaders = 8;

struct RowsRead {
  std::vector<CachedTrack> tracks;
  std::optional<DbError> error;
};

void collect(std::vector<CachedTrack>& into, Track&& track, qint64 rowId) {
  into.push_back(CachedTrack{std::make_shared<const Track>(std::move(track)), rowId});
}

// One worker's share of the start-up load, on a connection of its own.
RowsRead readRows(const QString& path, qint64 firstRow, qint64 lastRow) {
  RowsRead read;
  try {
    DbConnection connection(path);
    track_queries::forEachInRows(connection, firstRow, lastRow,
                                 [&](Track&& t, qint64 rowId) { collect(read.tracks, std::move(t), rowId); });
  } catch (const DbError& e) {
    read.error = e;
  }
  return read;
}

}  // namespace

TrackCache::TrackCache(DbConnection& db) : db_(db) {}

void TrackCache::reload() {
  const track_queries::RowSpan span = track_queries::rowSpan(db_);
  // Other connections see only committed rows, so an open write reads alone.
  const int readers = span.count < kParallelFrom || db_.inWrite()
                          ? 1
                          : std::clamp(QThread::idealThreadCount(), 1, kMaxReaders);
  // Decoding rows costs more than reading their pages, so a large library is split by row number:
  // this thread reads the first share, workers the others, each on a connection of its own.
  const qint64 width = (span.lastRow - span.firstRow) / readers + 1;
  // A pool of its own: this thread waits for the readers, which must never queue behind other work.
  QThreadPool pool;
  pool.setMaxThreadCount(std::max(1, readers - 1));
  std::vector<QFuture<RowsRead>> running;
  for (int i = 1; i < readers; ++i) {
    const qint64 first = span.firstRow + i * width;
    running.push_back(QtConcurrent::run(&pool, readRows, db_.path(), first, first + width - 1));
  }
  std::vector<RowsRead> parts(1);
  const qint64 lastOfFirst = readers == 1 ? std::numeric_limits<qint64>::max() : span.firstRow + width - 1;
  track_queries::forEachInRows(
      db_, std::numeric_limits<qint64>::min(), lastOfFirst,
      [&](Track&& t, qint64 rowId) { collect(parts[0].tracks, std::move(t), rowId); });
  for (auto& future : running) parts.push_back(future.result());
  QHash<QString, CachedTrack> fresh;
  fresh.reserve(span.count);
  for (RowsRead& part : parts) {
    if (part.error) throw *part.error;
    for (CachedTrack& entry : part.tracks) fresh.emplace(entry.track->id, std::move(entry));
  }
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

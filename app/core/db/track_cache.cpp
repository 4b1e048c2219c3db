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
  QHash<QString, CachedTrack> tracks;
  std::optional<DbError> error;
};

void collect(QHash<QString, CachedTrack>& into, Track&& track, qint64 rowId) {
  QString id = track.id;
  into.emplace(std::move(id), CachedTrack{std::make_shared<const Track>(std::move(track)), rowId});
}

// One worker's share of the start-up load, on a connection of its own.
RowsRead readRows(const QString& path, qint64 firstRow, qint64 lastRow, qint64 expected) {
  RowsRead read;
  read.tracks.reserve(expected);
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

TrackCache::TrackCache(DbConnection& db) : db_(db), shards_(1) {}

namespace {

// How many readers share a library of `count` rows.
int readersFor(qint64 count) {
  return count < kParallelFrom ? 1 : std::clamp(QThread::idealThreadCount(), 1, kMaxReaders);
}

// Reads the rows of `span` in `readers` shares: the first with `readFirst` on this thread, the others
// on workers, each on a connection of its own. Decoding rows costs more than reading their pages, so
// a large library is split by row number.
template <class ReadFirst>
TrackCache::Contents readShares(const QString& path, const track_queries::RowSpan& span, int readers,
                                ReadFirst readFirst) {
  const qint64 width = (span.lastRow - span.firstRow) / readers + 1;
  const qint64 expected = span.count / readers + 1;
  // A pool of its own: this thread waits for the readers, which must never queue behind other work.
  QThreadPool pool;
  pool.setMaxThreadCount(std::max(1, readers - 1));
  std::vector<QFuture<RowsRead>> running;
  for (int i = 1; i < readers; ++i) {
    const qint64 first = span.firstRow + i * width;
    running.push_back(QtConcurrent::run(&pool, readRows, path, first, first + width - 1, expected));
  }
  std::vector<RowsRead> parts(1);
  parts[0].tracks.reserve(expected);
  const qint64 lastOfFirst = readers == 1 ? std::numeric_limits<qint64>::max() : span.firstRow + width - 1;
  readFirst(lastOfFirst, parts[0].tracks);
  for (auto& future : running) parts.push_back(future.result());
  TrackCache::Contents shards;
  for (RowsRead& part : parts) {
    if (part.error) throw *part.error;
    shards.push_back(std::move(part.tracks));
  }
  return shards;
}

}  // namespace

void TrackCache::reload() {
  const track_queries::RowSpan span = track_queries::rowSpan(db_);
  // Other connections see only committed rows, so an open write reads alone.
  const int readers = db_.inWrite() ? 1 : readersFor(span.count);
  shards_ = readShares(db_.path(), span, readers, [this](qint64 last, QHash<QString, CachedTrack>& into) {
    track_queries::forEachInRows(db_, std::numeric_limits<qint64>::min(), last,
                                 [&](Track&& t, qint64 rowId) { collect(into, std::move(t), rowId); });
  });
}

TrackCache::Contents TrackCache::readAll(const QString& path) {
  DbConnection connection(path);
  const track_queries::RowSpan span = track_queries::rowSpan(connection);
  return readShares(path, span, readersFor(span.count), [&](qint64 last, QHash<QString, CachedTrack>& into) {
    track_queries::forEachInRows(connection, std::numeric_limits<qint64>::min(), last,
                                 [&](Track&& t, qint64 rowId) { collect(into, std::move(t), rowId); });
  });
}

void TrackCache::apply(const LibraryChanges& changes) {
  if (changes.everything) return reload();
  for (const QString& id : changes.ids(RecordType::Track)) {
    auto row = track_queries::rowById(db_, id);
    Shard* shard = shardOf(id);
    if (row) {
      if (!shard) shard = &shards_.back();
      shard->insert(id, CachedTrack{std::make_shared<const Track>(std::move(row->first)), row->second});
    } else if (shard) {
      shard->remove(id);
    }
  }
}

const CachedTrack* TrackCache::find(const QString& id) const {
  for (const Shard& shard : shards_)
    if (auto it = shard.constFind(id); it != shard.constEnd()) return &it.value();
  return nullptr;
}

TrackCache::Shard* TrackCache::shardOf(const QString& id) {
  for (Shard& shard : shards_)
    if (shard.contains(id)) return &shard;
  return nullptr;
}

int TrackCache::size() const {
  qsizetype total = 0;
  for (const Shard& shard : shards_) total += shard.size();
  return int(total);
}

}  // namespace qlm

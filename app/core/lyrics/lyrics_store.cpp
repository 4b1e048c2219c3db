#include "core/lyrics/lyrics_store.h"
#include "core/utils/task.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <cerrno>

#include "core/lyrics/record_file.h"
#include "core/lyrics/stored_lyrics_json.h"
#include "core/utils/file_error.h"
#include "core/utils/file_names.h"
#include "core/utils/release_on_worker.h"
#include "core/utils/worker_task.h"

namespace qlm {

namespace {

// Records per job of the batch calls: long enough that the worker's round trips and the disk's
// flushes cost little, short enough that a read of the lyrics panel waits behind one batch only.
constexpr qsizetype kBatch = 1000;

// The stored form of the record in `file`; none when it holds no valid record.
std::optional<QByteArray> storedFormOf(const QString& file) {
  const auto bytes = record_file::readWhole(file);
  const auto record = bytes ? decodeStoredLyrics(*bytes) : std::nullopt;
  if (!record) return std::nullopt;
  return encodeStoredLyrics(*record);
}

}  // namespace

LyricsStore::LyricsStore(QString directory) : directory_(QDir::cleanPath(std::move(directory))) {
  io_.setMaxThreadCount(1);
}

LyricsStore::~LyricsStore() { io_.waitForDone(); }

std::shared_ptr<LyricsStore> LyricsStore::open(const QString& supportDir) {
  const QString directory = QDir(supportDir).filePath(QString::fromLatin1(kFolderName));
  if (!QDir().mkpath(directory)) {
    // mkpath hides the reason; one more mkdir(2) tells it (a file in the way gives EEXIST).
    const int code = ::mkdir(QFile::encodeName(directory).constData(), 0755) == 0 ? 0 : errno;
    FileError::raise(QStringLiteral("create folder"), directory, code == EEXIST ? ENOTDIR : code);
  }
  return std::make_shared<LyricsStore>(directory);
}

QString LyricsStore::recordName(const QString& trackId) {
  QString name = trackId;
  for (QChar& c : name)
    if (c == u'/' || c == u'\\' || c == u':') c = u'_';
  return name + QStringLiteral(".json");
}

std::optional<QString> LyricsStore::recordPath(const QString& trackId) const {
  const QString name = recordName(trackId);
  // The temporary name is the longer one; both must fit the file system's name limit.
  if (name.contains(QChar(0)) || (name + QStringLiteral(".tmp")).toUtf8().size() > kMaxFileNameBytes)
    return std::nullopt;
  const QString path = QDir::cleanPath(directory_ + u'/' + name);
  if (QFileInfo(path).absolutePath() != QFileInfo(directory_).absoluteFilePath()) return std::nullopt;
  return path;
}

QString LyricsStore::requireRecordPath(const QString& trackId, const char* operation) const {
  if (auto path = recordPath(trackId)) return *path;
  throw FileError(QString::fromLatin1(operation), directory_ + u'/' + recordName(trackId), ENAMETOOLONG);
}

std::optional<QString> LyricsStore::fileOf(const QString& trackId) const {
  const auto path = recordPath(trackId);
  if (!path || !QFileInfo(*path).isFile()) return std::nullopt;
  return path;
}

// Jobs and tasks are named locals: GCC 12 mishandles temporaries inside co_await expressions.
Task<std::optional<StoredLyrics>> LyricsStore::read(QString trackId) {
  const auto path = recordPath(trackId);
  if (!path) co_return std::nullopt;
  auto job = [path = *path]() -> std::optional<StoredLyrics> {
    const auto bytes = record_file::readWhole(path);
    return bytes ? decodeStoredLyrics(*bytes) : std::nullopt;
  };
  Task<std::optional<StoredLyrics>> reading = runOnWorker(io_, std::move(job));
  co_return co_await reading;
}

Task<> LyricsStore::write(QString trackId, StoredLyrics record) {
  const QString path = requireRecordPath(trackId, "write");
  auto job = [path, bytes = encodeStoredLyrics(record)] { record_file::replace(path, bytes); };
  Task<> writing = runOnWorker(io_, std::move(job));
  co_await writing;
}

Task<> LyricsStore::deleteRecord(QString trackId) {
  const auto path = recordPath(trackId);
  if (!path) co_return;  // no file can exist under a name the file system refuses
  auto job = [path = *path] { record_file::removeIfPresent(path); };
  Task<> deleting = runOnWorker(io_, std::move(job));
  co_await deleting;
}

// The record paths are made on the worker too: for a whole library they take a while.
Task<> LyricsStore::deleteRecords(QStringList trackIds) {
  for (qsizetype start = 0; start < trackIds.size(); start += kBatch) {
    auto job = [this, ids = trackIds.mid(start, kBatch)] {
      for (const QString& id : ids)
        if (const auto path = recordPath(id)) record_file::removeIfPresent(*path);
    };
    Task<> deleting = runOnWorker(io_, std::move(job));
    co_await deleting;
  }
  releaseOnWorker(std::move(trackIds));
}

Task<int> LyricsStore::adoptAll(QList<QPair<QString, QString>> records) {
  int adopted = 0;
  for (qsizetype start = 0; start < records.size(); start += kBatch) {
    // One job: no write of this store can slip in between the tests and the writes of a batch.
    auto job = [this, batch = records.mid(start, kBatch)] {
      QList<record_file::RecordWrite> writes;
      QSet<QString> taken;
      for (const auto& [trackId, file] : batch) {
        const auto path = recordPath(trackId);
        if (!path || taken.contains(*path) || record_file::exists(*path)) continue;  // the record here wins
        if (std::optional<QByteArray> bytes = storedFormOf(file)) {
          writes.append({*path, std::move(*bytes)});
          taken.insert(*path);
        }
      }
      record_file::replaceAll(writes);
      return int(writes.size());
    };
    Task<int> adopting = runOnWorker(io_, std::move(job));
    adopted += co_await adopting;
  }
  releaseOnWorker(std::move(records));
  co_return adopted;
}

}  // namespace qlm

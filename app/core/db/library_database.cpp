#include "core/db/library_database.h"

#include <sqlite3.h>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QtConcurrent>
#include <cstring>

#include "core/db/change_triggers.h"
#include "core/db/quick_check.h"
#include "core/db/track_queries.h"
#include "core/storage/app_folders.h"
#include "core/utils/file_error.h"
#include "core/utils/log_categories.h"
#include "core/utils/make_folder.h"
#include "core/utils/release_on_worker.h"
#include "core/utils/when_finished.h"

namespace qlm {

LibraryDbConfig appRealmConfig(const QString& path) { return LibraryDbConfig{.path = path}; }

std::unique_ptr<DbConnection> openLibraryConnection(const LibraryDbConfig& config) {
  auto connection = std::make_unique<DbConnection>(config.path);
  // Refuse a newer file before anything (even the journal mode) is written to it.
  if (const int version = schemaVersion(*connection); version > config.schemaVersion)
    throw NewerSchemaError(version, config.schemaVersion);
  Cursor mode = connection->query("PRAGMA journal_mode = WAL");
  const bool answered = mode.next();
  const bool wal = answered && mode.text(0) == QLatin1String("wal");
  if (answered && !wal)
    qCWarning(lcDb) << "db: the file system does not allow WAL mode for" << config.path << "- using"
                    << mode.text(0);
  while (mode.next()) {
  }
  // With WAL, NORMAL syncs at checkpoints instead of at every commit: the file stays consistent,
  // and a commit can only be lost to a power cut, never to a crash of the program.
  if (wal) connection->exec("PRAGMA synchronous = NORMAL");
  prepareSchema(*connection);
  return connection;
}

LibraryDatabase::LibraryDatabase(const LibraryDbConfig& config, TrackLoading loading)
    : connection_(openLibraryConnection(config)), cache_(*connection_) {
  connection_->setDamageListener([this](const QString& reason) { health_.reportDamage(reason); });
  installChangeTriggers(*connection_);
  if (loading == TrackLoading::now)
    cache_.reload();
  else
    loadInBackground();
  connection_->setCommitListener([this](const LibraryChanges& changes) { afterCommit(changes); });
}

void LibraryDatabase::afterCommit(const LibraryChanges& changes) {
  if (loading_) {
    // What the workers read may predate this commit: it is applied again once they are done.
    everythingChangedWhileLoading_ |= changes.everything;
    for (const QString& id : changes.ids(RecordType::Track)) changedWhileLoading_.insert(id);
  }
  // The commit has happened; a failure to re-read must not look like a failed write.
  try {
    if (!changes.everything) cache_.apply(changes);
  } catch (const DbError& e) {
    qCWarning(lcDb) << "db: cannot re-read changed tracks:" << e.what();
  }
  if (changes.everything && !loading_) return loadInBackground();
  hub_.publish(changes);
}

std::optional<Track> LibraryDatabase::track(const QString& id) {
  if (loading_) return track_queries::byId(*connection_, id);
  const CachedTrack* cached = cache_.find(id);
  if (!cached) return std::nullopt;
  return *cached->track;
}

void LibraryDatabase::whenTracksLoaded(std::function<void()> then) {
  if (loading_)
    whenLoaded_.push_back(std::move(then));
  else
    then();
}

void LibraryDatabase::reloadAfterExternalWrite() {
  if (loading_)
    everythingChangedWhileLoading_ = true;
  else
    loadInBackground();
}

void LibraryDatabase::loadInBackground() {
  loading_ = true;
  changedWhileLoading_.clear();
  everythingChangedWhileLoading_ = false;
  // The hub owns the wait: nothing arrives after this database is gone.
  whenFinished(&hub_, QtConcurrent::run(&TrackCache::readAll, connection_->path()),
               [this](QFuture<TrackCache::Contents> done) {
                 try {
                   finishLoading(takeResultOf(done));
                 } catch (const DbError& e) {
                   // The lists stay waiting and readers keep asking the file; nothing is written
                   // on a guess.
                   qCWarning(lcDb).noquote() << "db: cannot read the tracks:" << e.what();
                   if (e.isDamage()) markDamaged(e.message());
                 }
               });
}

void LibraryDatabase::markDamaged(const QString& reason) { connection_->markDamaged(reason); }

void LibraryDatabase::checkInBackground() {
  QElapsedTimer took;
  took.start();
  whenFinished(&hub_, QtConcurrent::run(&quickCheckLibraryFile, connection_->path()),
               [this, took](QFuture<std::optional<QString>> done) {
                 try {
                   const std::optional<QString> finding = takeResultOf(done);
                   qCInfo(lcDb).noquote() << "db: quick check of the library took" << took.elapsed()
                                          << "ms:" << finding.value_or(QStringLiteral("ok"));
                   if (finding) markDamaged(*finding);
                 } catch (const DbError& e) {
                   // Not a finding about the file: the check could not run (locked, unreadable).
                   qCWarning(lcDb).noquote()
                       << "db: the quick check of the library could not run:" << e.what();
                 }
               });
}

void LibraryDatabase::finishLoading(TrackCache::Contents contents) {
  if (everythingChangedWhileLoading_) return loadInBackground();
  releaseOnWorker(cache_.replace(std::move(contents)));
  LibraryChanges redo;
  for (const QString& id : std::as_const(changedWhileLoading_)) redo.add(RecordType::Track, id);
  try {
    cache_.apply(redo);
  } catch (const DbError& e) {
    qCWarning(lcDb) << "db: cannot re-read changed tracks:" << e.what();
  }
  loading_ = false;
  LibraryChanges everything;
  everything.everything = true;
  hub_.publish(everything);
  for (auto& then : std::exchange(whenLoaded_, {})) then();
}

std::shared_ptr<LibraryDatabase> openAppRealm(const QString& supportFolder, TrackLoading loading) {
  const QString file = QDir(supportFolder).filePath(QLatin1String(kLibraryFileName));
  const QString folder = QFileInfo(file).absolutePath();
  try {
    makeFolder(folder);
  } catch (const FileError& e) {
    // With the system's reason: a read-only disk, no permission, a file in the way.
    throw DbError(QStringLiteral("cannot create the folder \"%1\": %2")
                      .arg(folder, QString::fromLocal8Bit(std::strerror(e.code()))),
                  SQLITE_CANTOPEN);
  }
  return std::make_shared<LibraryDatabase>(appRealmConfig(file), loading);
}

std::shared_ptr<LibraryDatabase> openAppRealm() {
  return openAppRealm(AppFolders::fromEnvironment().supportDir());
}

}  // namespace qlm

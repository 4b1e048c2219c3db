#include "core/db/library_database.h"

#include <sqlite3.h>
#include <QDir>
#include <QLoggingCategory>

#include "core/db/change_triggers.h"
#include "core/storage/app_folders.h"
#include "core/utils/log_categories.h"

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

LibraryDatabase::LibraryDatabase(const LibraryDbConfig& config)
    : connection_(openLibraryConnection(config)), cache_(*connection_) {
  installChangeTriggers(*connection_);
  cache_.reload();
  connection_->setCommitListener([this](const LibraryChanges& changes) { afterCommit(changes); });
}

void LibraryDatabase::afterCommit(const LibraryChanges& changes) {
  // The commit has happened; a failure to re-read must not look like a failed write.
  try {
    cache_.apply(changes);
  } catch (const DbError& e) {
    qCWarning(lcDb) << "db: cannot re-read changed tracks:" << e.what();
  }
  hub_.publish(changes);
}

void LibraryDatabase::reloadAfterExternalWrite() {
  LibraryChanges everything;
  everything.everything = true;
  cache_.reload();
  hub_.publish(everything);
}

std::shared_ptr<LibraryDatabase> openAppRealm(const QString& supportFolder) {
  const QString file = QDir(supportFolder).filePath(QLatin1String(kLibraryFileName));
  const QString folder = QFileInfo(file).absolutePath();
  if (!QDir().mkpath(folder))
    throw DbError(QStringLiteral("cannot create the folder \"%1\"").arg(folder), SQLITE_CANTOPEN);
  return std::make_shared<LibraryDatabase>(appRealmConfig(file));
}

std::shared_ptr<LibraryDatabase> openAppRealm() {
  return openAppRealm(AppFolders::fromEnvironment().supportDir());
}

}  // namespace qlm

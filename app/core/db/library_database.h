#pragma once
// The open library database of the UI thread: the SQLite file "db/library.sqlite" in the support
// folder (WAL mode, schema version in PRAGMA user_version), its change hub and its track cache.
// Start-up opens it once (openAppRealm) and fixes realmProvider with it; it stays open until the
// process ends. A worker that needs the file (the restore) opens a connection of its own from
// appRealmConfig and, after its commit, the UI side calls reloadAfterExternalWrite.

#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/db/change_hub.h"
#include "core/db/library_health.h"
#include "core/db/schema.h"
#include "core/db/sqlite_connection.h"
#include "core/db/track_cache.h"
#include "core/di/provider.h"

namespace qlm {

/// What a connection needs to open a library file.
struct LibraryDbConfig {
  QString path;
  int schemaVersion = kSchemaVersion;
};

/// The configuration for the library file at `path`.
LibraryDbConfig appRealmConfig(const QString& path);

/// A plain connection to the file of `config`, in WAL mode with the schema brought up to date;
/// for a worker's own connection. Throws DbError (NewerSchemaError for a newer file).
std::unique_ptr<DbConnection> openLibraryConnection(const LibraryDbConfig& config);

/// When the track cache is filled: before the constructor returns, or on workers while the UI
/// thread goes on (start-up), the tracks being read from the file meanwhile.
enum class TrackLoading { now, inBackground };

class LibraryDatabase {
 public:
  /// Opens the file and loads the track cache as `loading` says. Throws DbError.
  explicit LibraryDatabase(const LibraryDbConfig& config, TrackLoading loading = TrackLoading::now);
  LibraryDatabase(const LibraryDatabase&) = delete;
  LibraryDatabase& operator=(const LibraryDatabase&) = delete;

  DbConnection& connection() { return *connection_; }
  ChangeHub& hub() { return hub_; }
  /// Whether the file was found damaged; then nothing is written to it any more.
  LibraryHealth& health() { return health_; }
  bool isDamaged() const { return health_.isDamaged(); }
  /// Throws the refusal of a write (DbError, SQLITE_CORRUPT) when the file was found damaged: for
  /// work that must not begin (copying songs in) when its records could not be written.
  void ensureWritable() const {
    if (isDamaged()) throw DbConnection::refusal();
  }
  /// Runs SQLite's quick check of the file on a worker; a damaged file is reported to health()
  /// as if a statement had found it. Returns at once.
  void checkInBackground();
  /// What another connection to the file (a worker's load or write, the check) found damaged:
  /// nothing is written any more, as if a statement here had met it. UI thread.
  void markDamaged(const QString& reason);
  const TrackCache& trackCache() const { return cache_; }
  /// False while the cache is being filled on workers; readers then ask the file.
  bool tracksLoaded() const { return !loading_; }
  /// The track with that id: from the cache, or from the file while the cache is being filled.
  /// Throws DbError.
  std::optional<Track> track(const QString& id);
  /// Calls `then` once the cache holds every track: at once when it does already.
  void whenTracksLoaded(std::function<void()> then);

  /// One write transaction on the UI connection (see DbConnection::write).
  template <class Body>
  decltype(auto) write(const QString& operation, Body&& body) {
    return connection_->write(operation, std::forward<Body>(body));
  }

  /// Another connection changed the file: reload the cache on workers and, once it holds the new
  /// tracks, tell everyone that all changed. Returns at once.
  void reloadAfterExternalWrite();
  /// Another connection committed `changes` (a worker's write whose changes are known): bring the
  /// cache up to date for them and tell everyone, as after a commit of this connection.
  void applyExternalChanges(const LibraryChanges& changes) { afterCommit(changes); }

 private:
  void afterCommit(const LibraryChanges& changes);
  void loadInBackground();
  void finishLoading(TrackCache::Contents contents);

  std::unique_ptr<DbConnection> connection_;
  ChangeHub hub_;
  LibraryHealth health_;
  TrackCache cache_;
  bool loading_ = false;
  // Commits made while the workers read: applied again to what they read, or read again whole.
  QSet<QString> changedWhileLoading_;
  bool everythingChangedWhileLoading_ = false;
  std::vector<std::function<void()>> whenLoaded_;
};

/// The relative place of the library file in the support folder.
inline constexpr const char* kLibraryFileName = "db/library.sqlite";

/// Opens the SQLite library file (no Realm file, whatever the name) in `supportFolder`/db, making
/// the folders it lacks. Throws DbError when the folder cannot be made or the file cannot be opened.
std::shared_ptr<LibraryDatabase> openAppRealm(const QString& supportFolder,
                                              TrackLoading loading = TrackLoading::now);
/// The same in the application's support folder (AppFolders).
std::shared_ptr<LibraryDatabase> openAppRealm();

/// The open SQLite library file (no Realm file, whatever the name); start-up fixes it.
inline const Provider<LibraryDatabase> realmProvider{"realmProvider"};

}  // namespace qlm

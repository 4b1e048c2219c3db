#pragma once
// The song storage: the song folder that owns every imported audio file, the incoming folders
// where downloads and received files wait, the logs folder and the delete-later list, all under
// the local data root. Songs are referred to by stored paths ("/songs/" + file name, see
// stored_path.h) that do not depend on where the folder lies.
//
// UI thread only. `add` and `addAll` run on the storage's own worker thread, one store at a time
// in call order (so two imports never pick the same free name and a 500 MB copy never blocks the
// UI); a failure reaches only its own caller. Everything else is synchronous and small. Opened once by
// start-up and kept until the process ends; the provider is fixed.

#include <qcoro/qcorotask.h>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

#include "core/di/provider.h"
#include "core/storage/app_folders.h"
#include "core/storage/delete_later_list.h"
#include "core/storage/song_name_repair.h"
#include "core/storage/song_store_job.h"
#include "core/utils/task.h"
#include "core/utils/worker_task.h"

namespace qlm {

/// The result of storing one file.
struct StoredSong {
  QString storedPath;
};

class AppStorage {
 public:
  /// Opens the storage in the local data folder of `folders` and creates the song folder with its
  /// parents. Throws FileError when it cannot be created.
  static std::shared_ptr<AppStorage> open(const AppFolders& folders = AppFolders::fromEnvironment());

  explicit AppStorage(QString root);
  ~AppStorage();
  AppStorage(const AppStorage&) = delete;
  AppStorage& operator=(const AppStorage&) = delete;

  const QString& root() const { return root_; }
  QString songsDir() const;
  QString logsDir() const;
  /// The folder "incoming/<name>" (not created here). `name` is one of our fixed source names,
  /// possibly with a sub-folder ("cloud/dropbox"); one that would leave "incoming" throws
  /// std::invalid_argument.
  QString incoming(const QString& name) const;

  static bool isStored(const QString& path);
  /// The file on disk of a path: for a stored path with a plain file name, that file in the song
  /// folder; for any other stored path, an empty text (it names no file); other paths unchanged.
  QString resolve(const QString& path) const;
  /// "/songs/" + name when `path` is a file directly in the song folder; none otherwise.
  std::optional<QString> storedFormOf(const QString& path) const;

  /// Stores a file (see song_store_job.h for names, the duplicate rule and moves); when it
  /// returns, the song is on disk under its name. Throws FileError; DiskFull when the disk or
  /// quota is full.
  Task<StoredSong> add(const QString& source, bool move = false);
  /// Stores files as one batch, with one outcome per source in order (the list stops at a full
  /// disk). Cheaper than one `add` per file: the disk is waited for once per batch. When it
  /// returns, every song it reports is on disk under its name.
  Task<QList<SongStoreOutcome>> addAll(QStringList sources, bool move = false);

  /// The stored path of a stored song that is probably `name` with `size` bytes: the first
  /// existing candidate name of that length (by name and length only, as a peer offers no
  /// content before sending). Throws FileError when a candidate cannot be tested.
  std::optional<QString> findSong(const QString& name, qint64 size) const;

  /// The regular files directly in the song folder whose names do not start with "." (absolute
  /// paths); empty when the folder is missing. Folders and links are left out, and so are files
  /// whose names a stored path cannot hold (see renameUnstorableSongs). Listed on the storage's
  /// chain, after the copies started before it.
  Task<QStringList> storedSongs();
  /// Gives the songs in the song folder whose names a stored path cannot hold (not UTF-8, or with
  /// a backslash) a free safe name, on the storage's worker; returns what was renamed.
  Task<QList<RenamedSong>> renameUnstorableSongs();

  /// Deletes a stored song's file now; true when a file was deleted. False for a path that is not
  /// a plain stored path, a missing file, or a refusal of the file system.
  bool deleteStored(const QString& storedPath);
  /// Deletes the files of stored songs as deleteStored does, on the storage's chain, after the
  /// copies started before it; a file that cannot be deleted stays.
  Task<void> deleteAllStored(QStringList storedPaths);
  /// Lists a plain stored path in "delete-later.json" for a delete at the next start; other paths
  /// are ignored. False (logged) when the list could not be written.
  bool deleteLater(const QString& storedPath);
  /// The paths listed in "delete-later.json", exactly as listed.
  QSet<QString> waitingToBeDeleted() const;

  /// Retries the listed deletes (start-up, before anything plays). An entry that `inUse` reports
  /// used again is forgotten without deleting its file; an entry that is not a plain stored path
  /// is forgotten without touching anything (logged); a file that is gone is forgotten; a file
  /// that cannot be deleted stays listed. `inUse` is asked on the calling thread; the files are
  /// deleted on the storage's chain.
  Task<void> retryDeletes(std::function<bool(const QString& storedPath)> inUse);

  /// Removes the folder "incoming/<name>" (see incoming) with everything in it, on the storage's
  /// chain, after the copies started before it; what cannot be removed stays, unreported.
  Task<void> removeIncoming(QString name);

  /// Deletes leftover temporary copies and tag edits ("." ... ".part" and "." ... ".qlm-edit.tmp"
  /// files directly in the song folder), on the storage's chain.
  Task<void> clearLeftovers();

  /// Runs other work on the song folder on the storage's chain, after the copies started before
  /// it, so that it never overlaps the storage's own; its value or failure comes back.
  template <class F>
  Task<std::invoke_result_t<F>> onChain(F job) {
    return runOnWorker(chain_, std::move(job));
  }

 private:
  QString root_;
  DeleteLaterList deleteLaterList_;
  QThreadPool chain_;
};

inline const Provider<AppStorage> appStorageProvider{"appStorageProvider"};

/// The path on disk of a track's filePath: resolved through the storage of `appStorageProvider`
/// when stored, unchanged otherwise.
QString trackFile(ProviderContainer& container, const QString& filePath);

}  // namespace qlm

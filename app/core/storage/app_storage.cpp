/*
 * Maps stored paths to files in the song folder and runs the slow file work as jobs on chain_, a
 * pool of one thread, so that jobs follow each other in the order they were queued. The task
 * methods queue a job and resume their caller with its result or failure. Direct calls of
 * deleteStored, findSong and deleteLater work on the calling thread instead and do not wait for
 * queued jobs. Deletes put off by deleteLater stay in a list on disk until retryDeletes works
 * through it.
 */
#include "core/storage/app_storage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cerrno>
#include <stdexcept>

#include "core/storage/song_files.h"
#include "core/storage/song_store_job.h"
#include "core/storage/stored_path.h"
#include "core/utils/file_error.h"
#include "core/utils/file_names.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "core/utils/worker_task.h"

namespace qlm {

namespace {

// lstat of a path: the entry itself, links not followed. False when it does not exist.
bool entryStat(const QString& path, struct stat& st) {
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QStringList listStoredSongs(const QString& songsDir) {
  QStringList files;
  QDirIterator it(songsDir, QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QString path = it.next();
    if (!it.fileName().startsWith(u'.') && isPlainFileName(it.fileName())) files.append(path);
  }
  // The iterator promises no order, so sorting makes the result the same from call to call.
  files.sort();
  return files;
}

// A delete-later entry to retry: its stored path and the file it names.
struct ListedDelete {
  QString storedPath;
  QString file;
};

// Deletes the files of `tried`; gives the entries whose files are still there and may go later.
QStringList deleteListed(const QList<ListedDelete>& tried) {
  QStringList kept;
  for (const ListedDelete& entry : tried) {
    struct stat st;
    if (!entryStat(entry.file, st)) {
      // Only ENOENT proves that the file is gone; after any other error it may still exist, so the
      // entry stays listed.
      if (errno != ENOENT) kept.append(entry.storedPath);
      continue;
    }
    if (S_ISDIR(st.st_mode)) continue;  // never a song of ours
    // The file can vanish between the lstat and the unlink, and ENOENT here then counts as
    // deleted. A link is removed itself, never its target.
    if (::unlink(QFile::encodeName(entry.file).constData()) != 0 && errno != ENOENT)
      kept.append(entry.storedPath);
  }
  return kept;
}

void removeLeftovers(const QString& songsDir) {
  // Without QDir::Hidden the iterator would skip names that begin with a dot, which are the only
  // ones removed here.
  QDirIterator it(songsDir, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString name = it.fileName();
    const bool leftover =
        name.endsWith(QLatin1String(".part")) || name.endsWith(QLatin1String(".qlm-edit.tmp"));
    // Both the dot and the suffix are required: ".a.part" goes, while a file named "a.part" stays.
    if (name.startsWith(u'.') && leftover && !it.fileInfo().isDir())
      ::unlink(QFile::encodeName(path).constData());
  }
}

}  // namespace

std::shared_ptr<AppStorage> AppStorage::open(const AppFolders& folders) {
  auto storage = std::make_shared<AppStorage>(folders.localDataDir());
  if (!QDir().mkpath(storage->songsDir()))
    FileError::raise(QStringLiteral("create folder"), storage->songsDir(), errno);
  return storage;
}

AppStorage::AppStorage(QString root)
    : root_(QDir::cleanPath(std::move(root))),
      deleteLaterList_(root_ + QLatin1Char('/') + QLatin1String(DeleteLaterList::kFileName)) {
  // One thread is what makes the pool a queue; with more, two stores could pick the same free
  // name.
  chain_.setMaxThreadCount(1);
}

// Queued jobs may use this object, as the one of deleteAllStored does, so destruction blocks until
// they have all ended.
AppStorage::~AppStorage() { chain_.waitForDone(); }

QString AppStorage::songsDir() const { return root_ + QStringLiteral("/songs"); }
QString AppStorage::logsDir() const { return root_ + QStringLiteral("/logs"); }

QString AppStorage::incoming(const QString& name) const {
  const QString base = root_ + QStringLiteral("/incoming");
  const QString folder = QDir::cleanPath(base + QLatin1Char('/') + name);
  // cleanPath has already resolved any "..", so the prefix test sees the real target:
  // "cloud/dropbox" stays below the base, "cloud/../../x" becomes root_ + "/x" and is refused, and
  // "." gives the base itself, which lacks the trailing slash and is refused too. The test relies
  // on root_ having been cleaned in the constructor.
  if (name.isEmpty() || !folder.startsWith(base + QLatin1Char('/')) || name.contains(u'\\'))
    throw std::invalid_argument("storage: not an incoming folder name: " + name.toStdString());
  return folder;
}

bool AppStorage::isStored(const QString& path) { return isStoredPath(path); }

QString AppStorage::resolve(const QString& path) const {
  if (!isStoredPath(path)) return path;
  const auto name = storedFileName(path);
  // A stored path has the form of an absolute path, so handing a bad one back unchanged could name
  // a real file outside the song folder.
  return name ? songsDir() + QLatin1Char('/') + *name : QString();
}

std::optional<QString> AppStorage::storedFormOf(const QString& path) const {
  return storedFormIn(songsDir(), path);
}

Task<StoredSong> AppStorage::add(const QString& source, bool move) {
  Task<QList<SongStoreOutcome>> storing = addAll({source}, move);
  const QList<SongStoreOutcome> outcomes = co_await storing;
  const SongStoreOutcome& outcome = outcomes.front();
  // addAll reports a failure inside the outcome; it is raised again here with the same operation,
  // path and code, so a single store throws.
  if (outcome.failure) {
    const FileError& e = *outcome.failure;
    FileError::raise(e.operation(), e.path(), e.code());
  }
  co_return StoredSong{outcome.storedPath};
}

Task<QList<SongStoreOutcome>> AppStorage::addAll(QStringList sources, bool move) {
  auto job = [songs = songsDir(), sources, move] { return storeSongFiles(songs, sources, move); };
  Task<QList<SongStoreOutcome>> running = runOnWorker(chain_, std::move(job));
  co_return co_await running;
}

std::optional<QString> AppStorage::findSong(const QString& name, qint64 size) const {
  const auto cleaned = safeFileName(name);
  if (!cleaned) return std::nullopt;
  const QDir songs(songsDir());
  // Walks the candidate names until the first one that is free. If candidates 0 and 1 exist and
  // only 1 is a regular file of the right size, 1 is returned; if neither fits and 2 is free, the
  // answer is none.
  for (int i = 0;; ++i) {
    const QString candidate = candidateName(*cleaned, i);
    const QString path = songs.filePath(candidate);
    if (!entryExists(path)) return std::nullopt;
    struct stat st;
    if (entryStat(path, st) && S_ISREG(st.st_mode) && st.st_size == size) return storedPathFor(candidate);
  }
}

Task<QStringList> AppStorage::storedSongs() {
  Task<QStringList> listing = runOnWorker(chain_, [songs = songsDir()] { return listStoredSongs(songs); });
  co_return co_await listing;
}

Task<QList<RenamedSong>> AppStorage::renameUnstorableSongs() {
  auto job = [songs = songsDir()] { return qlm::renameUnstorableSongs(songs); };
  Task<QList<RenamedSong>> running = runOnWorker(chain_, std::move(job));
  co_return co_await running;
}

bool AppStorage::deleteStored(const QString& storedPath) {
  // resolve returns ordinary paths unchanged, so without the storedFileName test a path outside
  // the song folder would reach unlink.
  const QString file = storedFileName(storedPath) ? resolve(storedPath) : QString();
  struct stat st;
  if (file.isEmpty() || !entryStat(file, st) || S_ISDIR(st.st_mode)) return false;
  return ::unlink(QFile::encodeName(file).constData()) == 0;
}

Task<void> AppStorage::deleteAllStored(QStringList storedPaths) {
  if (storedPaths.isEmpty()) co_return;
  // The chain's jobs end before the storage goes.
  Task<void> deleting = runOnWorker(chain_, [this, storedPaths] {
    // The result of each delete is dropped, so one refusal does not stop the rest.
    for (const QString& path : storedPaths) deleteStored(path);
  });
  co_await deleting;
}

bool AppStorage::deleteLater(const QString& storedPath) {
  if (!storedFileName(storedPath)) return false;
  QStringList paths = deleteLaterList_.read();
  // A path already listed counts as success without another write of the file.
  if (paths.contains(storedPath)) return true;
  paths.append(storedPath);
  return deleteLaterList_.write(paths);
}

QSet<QString> AppStorage::waitingToBeDeleted() const {
  const QStringList paths = deleteLaterList_.read();
  return QSet<QString>(paths.begin(), paths.end());
}

Task<void> AppStorage::retryDeletes(std::function<bool(const QString&)> inUse) {
  const QStringList listed = deleteLaterList_.read();
  if (listed.isEmpty()) co_return;
  QList<ListedDelete> tried;
  for (const QString& path : listed) {
    if (!storedFileName(path)) {
      qCWarning(lcStorage).noquote() << "storage: ignoring a delete-later entry outside the song folder:"
                                     << path;
      continue;
    }
    // Entries in use are left out of tried and so can never come back in kept, which is how they
    // are forgotten.
    if (!inUse(path)) tried.append(ListedDelete{path, resolve(path)});
  }
  // The job works on copies, including one of the list object, and touches no member from the
  // worker.
  auto job = [tried, listed, list = deleteLaterList_] {
    const QStringList kept = deleteListed(tried);
    // The list is rewritten only if it changed. With a, b and c listed, b in use, a deleted and c
    // refused, kept is just c and is written; if all three are refused, kept equals listed and the
    // file is left alone.
    if (kept != listed) list.write(kept);
  };
  Task<void> deleting = runOnWorker(chain_, std::move(job));
  co_await deleting;
}

Task<void> AppStorage::removeIncoming(QString name) {
  // incoming checks the name before the job is queued, so a refused name removes nothing and its
  // exception reaches the awaiting caller.
  Task<void> removing = runOnWorker(chain_, [folder = incoming(name)] { QDir(folder).removeRecursively(); });
  co_await removing;
}

Task<void> AppStorage::clearLeftovers() {
  Task<void> clearing = runOnWorker(chain_, [songs = songsDir()] { removeLeftovers(songs); });
  co_await clearing;
}

QString trackFile(ProviderContainer& container, const QString& filePath) {
  // Ordinary paths return before the provider is read, so they do not depend on the storage.
  if (!isStoredPath(filePath)) return filePath;
  return container.read(appStorageProvider).resolve(filePath);
}

}  // namespace qlm

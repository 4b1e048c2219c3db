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
  chain_.setMaxThreadCount(1);
}

AppStorage::~AppStorage() { chain_.waitForDone(); }

QString AppStorage::songsDir() const { return root_ + QStringLiteral("/songs"); }
QString AppStorage::logsDir() const { return root_ + QStringLiteral("/logs"); }

QString AppStorage::incoming(const QString& name) const {
  const QString base = root_ + QStringLiteral("/incoming");
  const QString folder = QDir::cleanPath(base + QLatin1Char('/') + name);
  if (name.isEmpty() || !folder.startsWith(base + QLatin1Char('/')) || name.contains(u'\\'))
    throw std::invalid_argument("storage: not an incoming folder name: " + name.toStdString());
  return folder;
}

bool AppStorage::isStored(const QString& path) { return isStoredPath(path); }

QString AppStorage::resolve(const QString& path) const {
  if (!isStoredPath(path)) return path;
  const auto name = storedFileName(path);
  return name ? songsDir() + QLatin1Char('/') + *name : QString();
}

std::optional<QString> AppStorage::storedFormOf(const QString& path) const {
  return storedFormIn(songsDir(), path);
}

Task<StoredSong> AppStorage::add(const QString& source, bool move) {
  Task<QList<SongStoreOutcome>> storing = addAll({source}, move);
  const QList<SongStoreOutcome> outcomes = co_await storing;
  const SongStoreOutcome& outcome = outcomes.front();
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
  for (int i = 0;; ++i) {
    const QString candidate = candidateName(*cleaned, i);
    const QString path = songs.filePath(candidate);
    if (!entryExists(path)) return std::nullopt;
    struct stat st;
    if (entryStat(path, st) && S_ISREG(st.st_mode) && st.st_size == size) return storedPathFor(candidate);
  }
}

QStringList AppStorage::storedSongs() const {
  QStringList files;
  QDirIterator it(songsDir(), QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QString path = it.next();
    if (!it.fileName().startsWith(u'.') && isPlainFileName(it.fileName())) files.append(path);
  }
  files.sort();
  return files;
}

Task<QList<RenamedSong>> AppStorage::renameUnstorableSongs() {
  auto job = [songs = songsDir()] { return qlm::renameUnstorableSongs(songs); };
  Task<QList<RenamedSong>> running = runOnWorker(chain_, std::move(job));
  co_return co_await running;
}

bool AppStorage::deleteStored(const QString& storedPath) {
  const QString file = storedFileName(storedPath) ? resolve(storedPath) : QString();
  struct stat st;
  if (file.isEmpty() || !entryStat(file, st) || S_ISDIR(st.st_mode)) return false;
  return ::unlink(QFile::encodeName(file).constData()) == 0;
}

bool AppStorage::deleteLater(const QString& storedPath) {
  if (!storedFileName(storedPath)) return false;
  QStringList paths = deleteLaterList_.read();
  if (paths.contains(storedPath)) return true;
  paths.append(storedPath);
  return deleteLaterList_.write(paths);
}

QSet<QString> AppStorage::waitingToBeDeleted() const {
  const QStringList paths = deleteLaterList_.read();
  return QSet<QString>(paths.begin(), paths.end());
}

void AppStorage::retryDeletes(const std::function<bool(const QString&)>& inUse) {
  const QStringList listed = deleteLaterList_.read();
  if (listed.isEmpty()) return;
  QStringList kept;
  for (const QString& path : listed) {
    if (!storedFileName(path)) {
      qCWarning(lcStorage).noquote() << "storage: ignoring a delete-later entry outside the song folder:"
                                     << path;
      continue;
    }
    if (inUse(path)) continue;
    const QString file = resolve(path);
    struct stat st;
    if (!entryStat(file, st)) {
      if (errno != ENOENT) kept.append(path);
      continue;
    }
    if (S_ISDIR(st.st_mode)) continue;  // never a song of ours
    if (::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT) kept.append(path);
  }
  if (kept != listed) deleteLaterList_.write(kept);
}

void AppStorage::clearLeftovers() {
  QDirIterator it(songsDir(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString name = it.fileName();
    const bool leftover =
        name.endsWith(QLatin1String(".part")) || name.endsWith(QLatin1String(".qlm-edit.tmp"));
    if (name.startsWith(u'.') && leftover && !it.fileInfo().isDir())
      ::unlink(QFile::encodeName(path).constData());
  }
}

QString trackFile(ProviderContainer& container, const QString& filePath) {
  if (!isStoredPath(filePath)) return filePath;
  return container.read(appStorageProvider).resolve(filePath);
}

}  // namespace qlm

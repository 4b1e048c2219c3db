#include "features/library/track_list/stored_file_release.h"

#include <unistd.h>
#include <QCoro/QCoroFuture>
#include <QFile>
#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>

#include "core/db/db_error.h"
#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "core/storage/app_storage.h"
#include "core/storage/delete_later_list.h"
#include "core/ui/background_task.h"
#include "core/utils/clock.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"
#include "features/library/artwork_store.h"

namespace qlm {

namespace {

// What a job on the file worker frees: songs by stored path and file, pictures by id and file.
struct FileJob {
  QString database;  // the library file, read on a connection of the worker's own
  DeleteLaterList list;
  QList<std::pair<QString, QString>> songs;
  QList<std::pair<QString, QString>> pictures;
};

void listForDeletion(const DeleteLaterList& list, const QStringList& paths) {
  QStringList listed = list.read();
  const QSet<QString> already(listed.begin(), listed.end());
  for (const QString& p : paths)
    if (!already.contains(p)) listed.append(p);
  if (listed.size() > already.size()) list.write(listed);
}

void unlist(const DeleteLaterList& list, const QSet<QString>& paths) {
  if (paths.isEmpty()) return;
  const QStringList listed = list.read();
  QStringList kept;
  for (const QString& p : listed)
    if (!paths.contains(p)) kept.append(p);
  if (kept.size() < listed.size()) list.write(kept);
}

// The artwork ids that some track shows: one pass over the table.
QSet<QString> shownArtwork(DbConnection& db) {
  QSet<QString> shown;
  Cursor rows = db.query("SELECT DISTINCT artworkId FROM Track WHERE artworkId <> ''");
  while (rows.next()) shown.insert(rows.text(0));
  return shown;
}

// Deletes what no track uses any more; songs that are gone or used again leave the list. Returns
// the stored paths whose files are still there. A library that cannot be read deletes nothing.
QSet<QString> runFileJob(const FileJob& files) {
  QSet<QString> left;
  QSet<QString> settled;
  try {
    auto db = openLibraryConnection(appRealmConfig(files.database));
    const QSet<QString> shown = files.pictures.isEmpty() ? QSet<QString>() : shownArtwork(*db);
    for (const auto& [id, file] : files.pictures)
      if (!shown.contains(id)) QFile::remove(file);  // a missing or stuck picture is no matter
    for (const auto& [storedPath, file] : files.songs) {
      if (track_queries::anyWithFilePath(*db, storedPath) ||
          ::unlink(QFile::encodeName(file).constData()) == 0 || errno == ENOENT) {
        settled.insert(storedPath);
      } else {
        left.insert(storedPath);  // held, refused, or not a file: it stays listed for the next start
      }
    }
  } catch (const DbError& e) {
    qCWarning(lcLibrary).noquote() << "library: cannot tell which files deleted tracks leave unused:"
                                   << e.what();
    return {};
  }
  unlist(files.list, settled);
  return left;
}

}  // namespace

StoredFileRelease::StoredFileRelease(AppStorage& storage, const ArtworkStore& artwork, LibraryDatabase& db,
                                     Clock& clock)
    : storage_(storage), artwork_(artwork), db_(db), clock_(clock) {
  files_.setMaxThreadCount(1);
}

StoredFileRelease::~StoredFileRelease() {
  retries_.clear();
  files_.waitForDone();
}

DeleteLaterList StoredFileRelease::list() const {
  return DeleteLaterList(storage_.root() + u'/' + QLatin1String(DeleteLaterList::kFileName));
}

Task<QStringList> StoredFileRelease::announce(QStringList trackIds) {
  QStringList paths;
  QSet<QString> seen;
  for (const QString& id : trackIds) {
    const CachedTrack* cached = db_.trackCache().find(id);
    if (!cached) continue;
    const QString& path = cached->track->filePath;
    if (!AppStorage::isStored(path) || seen.contains(path)) continue;
    seen.insert(path);
    paths.append(path);
  }
  if (!paths.isEmpty()) {
    QFuture<void> job = QtConcurrent::run(&files_, listForDeletion, list(), paths);
    co_await job;
  }
  co_return paths;
}

Task<void> StoredFileRelease::release(QList<DeletedTrack> deleted, QStringList announced) {
  QSet<QString> songs(announced.begin(), announced.end());
  QSet<QString> pictures;
  for (const DeletedTrack& d : deleted) {
    if (AppStorage::isStored(d.filePath)) songs.insert(d.filePath);
    if (!d.artworkId.isEmpty()) pictures.insert(d.artworkId);
  }
  QList<std::pair<QString, QString>> pictureFiles;
  for (const QString& id : std::as_const(pictures)) {
    const QString file = artwork_.pathFor(id);  // empty for an id that is not well formed
    if (!file.isEmpty()) pictureFiles.append({id, file});
  }
  co_await freeFiles(std::move(songs), std::move(pictureFiles), true);
}

Task<void> StoredFileRelease::freeFiles(QSet<QString> songs, QList<std::pair<QString, QString>> pictures,
                                        bool retryFailures) {
  FileJob job{db_.connection().path(), list(), {}, std::move(pictures)};
  for (const QString& path : std::as_const(songs)) job.songs.append({path, storage_.resolve(path)});
  if (job.songs.isEmpty() && job.pictures.isEmpty()) co_return;
  QFuture<QSet<QString>> running = QtConcurrent::run(&files_, runFileJob, std::move(job));
  const QSet<QString> left = co_await guarded(lifetime_, std::move(running));
  if (retryFailures && !left.isEmpty()) retryLater(left);
}

void StoredFileRelease::retryLater(QSet<QString> paths) {
  const quint64 number = nextRetry_++;
  retries_[number] = clock_.startTimer(kRetryDelayMs, [this, paths, number] {
    // What is left then stays listed for the next start.
    runInBackground(freeFiles(paths, {}, false), lcLibrary, QStringLiteral("library work"));
    retries_.erase(number);  // the clock runs this callback from its own copy
  });
}

std::shared_ptr<StoredFileRelease> makeStoredFileRelease(ProviderContainer& c) {
  return std::make_shared<StoredFileRelease>(c.read(appStorageProvider), c.read(artworkStoreProvider),
                                             c.read(realmProvider), c.read(clockProvider));
}

}  // namespace qlm

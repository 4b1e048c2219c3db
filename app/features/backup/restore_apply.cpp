// BackupService::apply: the restore's steps after the archive is unpacked. Until the song swap
// nothing of the library changes; from the swap to the database's commit the journal guards the
// song folder; after the commit only tidying is left, which never fails the restore.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <exception>

#include "core/db/library_database.h"
#include "core/db/library_event.h"
#include "core/db/library_event_queries.h"
#include "core/db/track_queries.h"
#include "core/storage/app_storage.h"
#include "core/storage/stored_path.h"
#include "core/utils/file_error.h"
#include "core/utils/log_categories.h"
#include "core/utils/release_on_worker.h"
#include "core/utils/worker_task.h"
#include "core/zip/safe_entry_parts.h"
#include "features/backup/backup_service.h"
#include "features/backup/restore/library_replacement.h"
#include "features/backup/restore/restore_journal.h"
#include "features/backup/restore/song_swap.h"
#include "features/library/artwork_store.h"

namespace qlm {

namespace {

constexpr int kTagBatch = 32;

// The (artwork id, track id) of every track in the file, through a connection of its own.
QList<QPair<QString, QString>> artworkOfLibrary(const QString& databasePath) {
  DbConnection db(databasePath);
  QList<QPair<QString, QString>> pairs;
  track_queries::forEach(db, [&pairs](Track&& t, qint64) { pairs.append({t.artworkId, t.id}); });
  return pairs;
}

// The backup's tracks whose songs were unpacked, each id once, in the backup's order.
QList<RestoreMatch> matchSongs(const QList<BackupTrack>& tracks, const QMap<QString, QString>& songFiles) {
  QList<RestoreMatch> matched;
  QSet<QString> seen;
  for (const BackupTrack& track : tracks) {
    const std::optional<QStringList> parts = safeEntryParts(track.file);
    const QString song = parts ? songFiles.value(parts->join(u'/')) : QString();
    if (song.isEmpty() || seen.contains(track.id)) continue;
    seen.insert(track.id);
    matched.append(RestoreMatch{.track = track, .song = song});
  }
  return matched;
}

// The unpacked covers of the matched tracks, as (index in `matched`, file), for those present.
QList<QPair<qsizetype, QString>> unpackedCovers(const QList<RestoreMatch>& matched,
                                                const QString& restFolder) {
  const QString covers = QDir::cleanPath(restFolder) + QStringLiteral("/AlbumArts/");
  QList<QPair<qsizetype, QString>> found;
  for (qsizetype i = 0; i < matched.size(); ++i) {
    // The cover was unpacked under its cleaned entry name: an id's ":" became "_", and an id with
    // "/" names a file in a folder below "AlbumArts".
    const std::optional<QStringList> parts =
        safeEntryParts(QStringLiteral("AlbumArts/") + matched[i].track.id + QStringLiteral(".jpg"));
    if (!parts || parts->size() < 2) continue;
    const QString image = QDir::cleanPath(covers + parts->mid(1).join(u'/'));
    if (image.startsWith(covers) && QFileInfo(image).isFile()) found.append({i, image});
  }
  return found;
}

RestoredTrack restoredTrackOf(const RestoreMatch& m, const QString& storedPath, const QString& songsDir) {
  const std::optional<QString> name = storedFileName(storedPath);
  const QFileInfo song(QDir(songsDir).filePath(name.value_or(QString())));
  if (!name || !song.isFile()) FileError::raise(QStringLiteral("stat"), song.filePath(), ENOENT);
  const qint64 duration = m.track.durationMs >= 1 ? m.track.durationMs : m.probedDurationMs;
  return RestoredTrack{.track = m.track,
                       .filePath = storedPath,
                       .sizeBytes = song.size(),
                       .modifiedAt = song.lastModified().toSecsSinceEpoch(),
                       .durationMs = duration,
                       .artworkId = m.artworkId};
}

struct SwappedSongs {
  SongSwap swap;  ///< knows what it moved, for an undo
  QList<RestoredTrack> tracks;
};

// The song swap and what the songs then are, on a worker: the records to write, or the swap's
// failure after it has undone itself.
SwappedSongs swapSongs(SongSwap swap, const QList<RestoreMatch>& matched, const QString& songsDir) {
  QStringList incoming;
  for (const RestoreMatch& m : matched) incoming.append(m.song);
  const QHash<QString, QString> stored = swap.run(incoming);
  SwappedSongs swapped{swap, {}};
  try {
    for (const RestoreMatch& m : matched)
      swapped.tracks.append(restoredTrackOf(m, stored.value(m.song), songsDir));
  } catch (...) {
    swapped.swap.undo();
    throw;
  }
  return swapped;
}

// The bytes of an unpacked cover, when it is a plain file.
std::optional<QByteArray> imageBytes(const QString& path) {
  if (!QFileInfo(path).isFile()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

// The unpacked lyrics records of the restored tracks, as (track id, file) for those present.
QList<QPair<QString, QString>> unpackedLyrics(const QString& restFolder, const QList<RestoreMatch>& matched) {
  QList<QPair<QString, QString>> found;
  const QDir records(QDir(restFolder).filePath(QStringLiteral("Lyrics")));
  if (!records.exists()) return found;
  for (const RestoreMatch& m : matched) {
    const QString file = records.filePath(BackupLyrics::recordName(m.track.id));
    if (QFileInfo(file).isFile()) found.append({m.track.id, file});
  }
  return found;
}

// The previous library's tracks that the restore did not bring back, in the library's order.
QStringList goneTracks(const QList<QPair<QString, QString>>& oldArtwork, const QList<RestoreMatch>& matched) {
  QSet<QString> restored;
  for (const RestoreMatch& m : matched) restored.insert(m.track.id);
  QStringList gone;
  for (const auto& [artworkId, trackId] : oldArtwork)
    if (!restored.contains(trackId)) gone.append(trackId);
  return gone;
}

void removeImages(const QStringList& paths) {
  for (const QString& path : paths) QFile::remove(path);
}

}  // namespace

Task<RestoreSummary> BackupService::apply(BackupContents contents, QMap<QString, QString> songFiles,
                                          QString restFolder, QString restoreFolder, ProgressFn progress) {
  // Every step that visits each track runs on a worker: a backup may hold 100 000 of them. The
  // list comes back whole, so that no copy of it stays behind that a write here would then copy.
  Task<std::shared_ptr<QList<RestoreMatch>>> matching =
      runOnWorker(files_, [tracks = contents.tracks, songFiles] {
        return std::make_shared<QList<RestoreMatch>>(matchSongs(tracks, songFiles));
      });
  const std::shared_ptr<QList<RestoreMatch>> made = co_await matching;
  QList<RestoreMatch> matched = std::move(*made);
  if (matched.isEmpty()) {
    releaseOnWorker(std::move(contents), std::move(songFiles));
    co_return RestoreSummary{};
  }

  Task<void> collecting = collectArtwork(matched, restFolder);
  co_await collecting;
  Task<void> probing = probeTags(matched, progress);
  co_await probing;

  Task<QList<QPair<QString, QString>>> listing =
      runOnWorker(replacer_, [path = database_.connection().path()] { return artworkOfLibrary(path); });
  QList<QPair<QString, QString>> oldArtwork = co_await listing;
  LibraryEvent marker = libraryEvent(QStringLiteral("import"), matched.size());
  marker.at = clock_.nowMs() / 1000;
  const QDir folder(restoreFolder);
  SongSwap swap(storage_.songsDir(), folder.filePath(QString::fromLatin1(RestoreJournal::kReplacedFolder)),
                folder.filePath(QString::fromLatin1(RestoreJournal::kFileName)), marker.id);
  swap.setCheckpoint(checkpoint_);
  Task<SwappedSongs> swapping = runOnWorker(
      files_, [swap, matched, songsDir = storage_.songsDir()] { return swapSongs(swap, matched, songsDir); });
  SwappedSongs swapped = co_await swapping;

  // From here until the commit, any failure puts the previous songs back, unless the marker shows
  // that the new library did commit after all.
  std::exception_ptr failure;
  try {
    LibraryReplacement replacement{.databasePath = database_.connection().path(),
                                   .tracks = swapped.tracks,
                                   .playlists = contents.playlists,
                                   .plays = contents.plays,
                                   .markerId = marker.id,
                                   .markerAt = marker.at,
                                   .previousTrackCount = oldArtwork.size(),
                                   .checkpoint = checkpoint_};
    Task<int> replacing = runOnWorker(replacer_, [replacement] { return replaceLibrary(replacement); });
    co_await replacing;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && !library_event_queries::exists(database_.connection(), marker.id)) {
    Task<bool> undoing = runOnWorker(files_, [swap = swapped.swap]() mutable { return swap.undo(); });
    co_await undoing;
    std::rethrow_exception(failure);
  }
  if (failure) qCWarning(lcBackup) << "restore: the library committed although its job reported a failure";
  if (checkpoint_) checkpoint_(QStringLiteral("committed"));
  Task<void> dropping = runOnWorker(files_, [swap = swapped.swap]() mutable { swap.committed(); });
  co_await dropping;
  database_.reloadAfterExternalWrite();

  Task<void> tidying = tidyLyrics(oldArtwork, matched, restFolder);
  co_await tidying;
  Task<void> tidyingArtwork = tidyArtwork(oldArtwork, matched);
  co_await tidyingArtwork;
  const RestoreSummary summary{.restoredTracks = matched.size(), .previousTracks = oldArtwork.size()};
  // This holds the last copies of the lists of the whole library.
  releaseOnWorker(std::move(contents), std::move(songFiles), std::move(matched), std::move(oldArtwork),
                  std::move(swapped));
  co_return summary;
}

Task<void> BackupService::collectArtwork(QList<RestoreMatch>& matched, const QString& restFolder) {
  // Lent to the worker and taken back whole (see apply).
  const auto lent = std::make_shared<QList<RestoreMatch>>(std::move(matched));
  Task<QList<QPair<qsizetype, QString>>> looking =
      runOnWorker(files_, [lent, restFolder] { return unpackedCovers(*lent, restFolder); });
  const QList<QPair<qsizetype, QString>> covers = co_await looking;
  matched = std::move(*lent);
  for (const auto& [index, image] : covers) {
    Task<std::optional<QByteArray>> reading = runOnWorker(files_, [image] { return imageBytes(image); });
    const std::optional<QByteArray> bytes = co_await reading;
    if (!bytes) continue;
    Task<QString> putting = artwork_.put(*bytes);
    const QString id = co_await putting;
    if (!id.isEmpty()) matched[index].artworkId = id;
  }
}

Task<void> BackupService::probeTags(QList<RestoreMatch>& matched, const ProgressFn& progress) {
  QList<RestoreMatch*> toProbe;
  for (RestoreMatch& m : matched)
    if (m.artworkId.isEmpty() || m.track.durationMs < 1) toProbe.append(&m);
  for (qsizetype start = 0; start < toProbe.size(); start += kTagBatch) {
    const qsizetype end = std::min(start + kTagBatch, toProbe.size());
    QStringList paths;
    QHash<QString, QList<RestoreMatch*>> byPath;
    for (qsizetype i = start; i < end; ++i) {
      paths.append(toProbe[i]->song);
      byPath[toProbe[i]->song].append(toProbe[i]);
    }
    Task<QList<ScannedTrack>> reading = readTags_(paths);
    const QList<ScannedTrack> scanned = co_await reading;
    for (const ScannedTrack& s : scanned) {
      for (RestoreMatch* m : byPath.value(s.path)) {
        if (m->artworkId.isEmpty() && s.artwork && !s.artwork->isEmpty()) {
          Task<QString> putting = artwork_.put(*s.artwork);
          const QString id = co_await putting;
          if (!id.isEmpty()) m->artworkId = id;
        }
        if (s.durationMs > 0) m->probedDurationMs = s.durationMs;
      }
    }
    if (progress) progress(double(end) / double(toProbe.size()));
  }
}

// The deletions and the adoptions fail apart: a record of the previous library that cannot be
// deleted keeps none of the backup's records out.
Task<void> BackupService::tidyLyrics(QList<QPair<QString, QString>> oldArtwork, QList<RestoreMatch> matched,
                                     QString restFolder) {
  try {
    Task<QStringList> sorting =
        runOnWorker(files_, [oldArtwork, matched] { return goneTracks(oldArtwork, matched); });
    QStringList gone = co_await sorting;
    Task<> deleting = lyrics_.deleteRecords(std::move(gone));
    co_await deleting;
  } catch (const std::exception& e) {
    qCWarning(lcBackup).noquote() << "restore: lyrics of removed tracks not deleted:" << e.what();
  }
  try {
    Task<QList<QPair<QString, QString>>> looking =
        runOnWorker(files_, [restFolder, matched] { return unpackedLyrics(restFolder, matched); });
    QList<QPair<QString, QString>> records = co_await looking;
    Task<int> adopting = lyrics_.adoptAll(std::move(records));
    co_await adopting;
  } catch (const std::exception& e) {
    qCWarning(lcBackup).noquote() << "restore: lyrics not tidied:" << e.what();
  }
}

Task<void> BackupService::tidyArtwork(QList<QPair<QString, QString>> oldArtwork,
                                      QList<RestoreMatch> matched) {
  Task<void> removing = runOnWorker(files_, [oldArtwork, matched, &artwork = artwork_] {
    QSet<QString> kept;
    for (const RestoreMatch& m : matched)
      if (!m.artworkId.isEmpty()) kept.insert(m.artworkId);
    QStringList unused;
    for (const auto& [artworkId, trackId] : oldArtwork) {
      if (artworkId.isEmpty() || kept.contains(artworkId)) continue;
      const QString path = artwork.pathFor(artworkId);  // empty for an id that names no image
      if (!path.isEmpty()) unused.append(path);
    }
    removeImages(unused);
  });
  co_await removing;
}

}  // namespace qlm

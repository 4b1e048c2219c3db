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
#include "core/utils/safe_entry_parts.h"
#include "core/utils/worker_task.h"
#include "features/backup/backup_service.h"
#include "features/backup/library_replacement.h"
#include "features/backup/restore_journal.h"
#include "features/backup/song_swap.h"
#include "features/library/artwork_store.h"

namespace qlm {

namespace {

constexpr int kTagBatch = 32;

QList<QPair<QString, QString>> artworkOfLibrary(DbConnection& db) {
  QList<QPair<QString, QString>> pairs;
  track_queries::forEach(db, [&pairs](Track&& t, qint64) { pairs.append({t.artworkId, t.id}); });
  return pairs;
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
QList<QPair<QString, QString>> unpackedLyrics(const QString& restFolder, const QStringList& trackIds) {
  QList<QPair<QString, QString>> found;
  const QDir records(QDir(restFolder).filePath(QStringLiteral("Lyrics")));
  if (!records.exists()) return found;
  for (const QString& trackId : trackIds) {
    const QString file = records.filePath(BackupLyrics::recordName(trackId));
    if (QFileInfo(file).isFile()) found.append({trackId, file});
  }
  return found;
}

void removeImages(const QStringList& paths) {
  for (const QString& path : paths) QFile::remove(path);
}

}  // namespace

Task<RestoreSummary> BackupService::apply(BackupContents contents, QMap<QString, QString> songFiles,
                                          QString restFolder, QString restoreFolder, ProgressFn progress) {
  QList<RestoreMatch> matched;
  QSet<QString> seen;
  for (const BackupTrack& track : contents.tracks) {
    const std::optional<QStringList> parts = safeEntryParts(track.file);
    const QString song = parts ? songFiles.value(parts->join(u'/')) : QString();
    if (song.isEmpty() || seen.contains(track.id)) continue;
    seen.insert(track.id);
    matched.append(RestoreMatch{.track = track, .song = song});
  }
  if (matched.isEmpty()) co_return RestoreSummary{};

  Task<void> collecting = collectArtwork(matched, restFolder);
  co_await collecting;
  Task<void> probing = probeTags(matched, progress);
  co_await probing;

  const QList<QPair<QString, QString>> oldArtwork = artworkOfLibrary(database_.connection());
  const LibraryEvent marker = libraryEvent(QStringLiteral("import"), matched.size());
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

  QStringList restoredIds;
  QSet<QString> keptArtwork;
  for (const RestoreMatch& m : matched) {
    restoredIds.append(m.track.id);
    if (!m.artworkId.isEmpty()) keptArtwork.insert(m.artworkId);
  }
  Task<void> tidying = tidyLyrics(oldArtwork, restoredIds, restFolder);
  co_await tidying;
  Task<void> tidyingArtwork = tidyArtwork(oldArtwork, keptArtwork);
  co_await tidyingArtwork;
  co_return RestoreSummary{.restoredTracks = matched.size(), .previousTracks = oldArtwork.size()};
}

Task<void> BackupService::collectArtwork(QList<RestoreMatch>& matched, const QString& restFolder) {
  const QString rest = QDir::cleanPath(restFolder);
  for (RestoreMatch& m : matched) {
    // The cover was unpacked under its cleaned entry name (an id's ":" became "_").
    const std::optional<QStringList> parts =
        safeEntryParts(QStringLiteral("AlbumArts/") + m.track.id + QStringLiteral(".jpg"));
    if (!parts || parts->size() != 2) continue;
    Task<std::optional<QByteArray>> reading =
        runOnWorker(files_, [image = rest + u'/' + parts->join(u'/')] { return imageBytes(image); });
    const std::optional<QByteArray> bytes = co_await reading;
    if (!bytes) continue;
    Task<QString> putting = artwork_.put(*bytes);
    const QString id = co_await putting;
    if (!id.isEmpty()) m.artworkId = id;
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

Task<void> BackupService::tidyLyrics(QList<QPair<QString, QString>> oldArtwork, QStringList restoredIds,
                                     QString restFolder) {
  const QSet<QString> restored(restoredIds.cbegin(), restoredIds.cend());
  try {
    for (const auto& old : oldArtwork) {
      if (restored.contains(old.second)) continue;
      Task<> deleting = lyrics_.deleteRecord(old.second);
      co_await deleting;
    }
    Task<QList<QPair<QString, QString>>> looking =
        runOnWorker(files_, [restFolder, restoredIds] { return unpackedLyrics(restFolder, restoredIds); });
    const QList<QPair<QString, QString>> records = co_await looking;
    for (const auto& [trackId, file] : records) {
      Task<bool> adopting = lyrics_.adopt(trackId, file);
      co_await adopting;
    }
  } catch (const std::exception& e) {
    qCWarning(lcBackup).noquote() << "restore: lyrics not tidied:" << e.what();
  }
}

Task<void> BackupService::tidyArtwork(QList<QPair<QString, QString>> oldArtwork, QSet<QString> keptArtwork) {
  QStringList unused;
  for (const auto& [artworkId, trackId] : oldArtwork) {
    if (artworkId.isEmpty() || keptArtwork.contains(artworkId)) continue;
    const QString path = artwork_.pathFor(artworkId);  // empty for an id that names no image
    if (!path.isEmpty()) unused.append(path);
  }
  Task<void> removing = runOnWorker(files_, [unused] { removeImages(unused); });
  co_await removing;
}

}  // namespace qlm

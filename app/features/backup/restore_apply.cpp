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

RestoredTrack restoredTrackOf(const RestoreMatch& m, const QString& storedPath, const AppStorage& storage) {
  const QFileInfo song(storage.resolve(storedPath));
  if (!song.isFile()) FileError::raise(QStringLiteral("stat"), song.filePath(), ENOENT);
  const qint64 duration = m.track.durationMs >= 1 ? m.track.durationMs : m.probedDurationMs;
  return RestoredTrack{.track = m.track,
                       .filePath = storedPath,
                       .sizeBytes = song.size(),
                       .modifiedAt = song.lastModified().toSecsSinceEpoch(),
                       .durationMs = duration,
                       .artworkId = m.artworkId};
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
  QStringList incoming;
  for (const RestoreMatch& m : matched) incoming.append(m.song);
  Task<QHash<QString, QString>> swapping = swap.run(incoming);
  const QHash<QString, QString> stored = co_await swapping;

  // From here until the commit, any failure puts the previous songs back, unless the marker shows
  // that the new library did commit after all.
  std::exception_ptr failure;
  try {
    LibraryReplacement replacement{.databasePath = database_.connection().path(),
                                   .tracks = {},
                                   .playlists = contents.playlists,
                                   .plays = contents.plays,
                                   .markerId = marker.id,
                                   .markerAt = marker.at,
                                   .previousTrackCount = oldArtwork.size(),
                                   .checkpoint = checkpoint_};
    for (const RestoreMatch& m : matched)
      replacement.tracks.append(restoredTrackOf(m, stored.value(m.song), storage_));
    Task<int> replacing = runOnWorker(replacer_, [replacement] { return replaceLibrary(replacement); });
    co_await replacing;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && !library_event_queries::exists(database_.connection(), marker.id)) {
    Task<bool> undoing = swap.undo();
    co_await undoing;
    std::rethrow_exception(failure);
  }
  if (failure) qCWarning(lcBackup) << "restore: the library committed although its job reported a failure";
  if (checkpoint_) checkpoint_(QStringLiteral("committed"));
  swap.committed();
  database_.reloadAfterExternalWrite();

  QStringList restoredIds;
  QSet<QString> keptArtwork;
  for (const RestoreMatch& m : matched) {
    restoredIds.append(m.track.id);
    if (!m.artworkId.isEmpty()) keptArtwork.insert(m.artworkId);
  }
  Task<void> tidying = tidyLyrics(oldArtwork, restoredIds, restFolder);
  co_await tidying;
  tidyArtwork(oldArtwork, keptArtwork);
  co_return RestoreSummary{.restoredTracks = matched.size(), .previousTracks = oldArtwork.size()};
}

Task<void> BackupService::collectArtwork(QList<RestoreMatch>& matched, const QString& restFolder) {
  const QString rest = QDir::cleanPath(restFolder);
  for (RestoreMatch& m : matched) {
    // The cover was unpacked under its cleaned entry name (an id's ":" became "_").
    const std::optional<QStringList> parts =
        safeEntryParts(QStringLiteral("AlbumArts/") + m.track.id + QStringLiteral(".jpg"));
    if (!parts || parts->size() != 2) continue;
    const QString image = rest + u'/' + parts->join(u'/');
    if (!QFileInfo(image).isFile()) continue;
    QFile file(image);
    if (!file.open(QIODevice::ReadOnly)) continue;
    Task<QString> putting = artwork_.put(file.readAll());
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
    const QDir records(QDir(restFolder).filePath(QStringLiteral("Lyrics")));
    if (!records.exists()) co_return;
    for (const QString& trackId : restoredIds) {
      const QString file = records.filePath(BackupLyrics::recordName(trackId));
      if (!QFileInfo(file).isFile()) continue;
      Task<bool> adopting = lyrics_.adopt(trackId, file);
      co_await adopting;
    }
  } catch (const std::exception& e) {
    qCWarning(lcBackup).noquote() << "restore: lyrics not tidied:" << e.what();
  }
}

void BackupService::tidyArtwork(const QList<QPair<QString, QString>>& oldArtwork,
                                const QSet<QString>& keptArtwork) {
  for (const auto& [artworkId, trackId] : oldArtwork) {
    if (artworkId.isEmpty() || keptArtwork.contains(artworkId)) continue;
    const QString path = artwork_.pathFor(artworkId);  // empty for an id that names no image
    if (!path.isEmpty()) QFile::remove(path);
  }
}

}  // namespace qlm

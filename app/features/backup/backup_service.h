#pragma once
// The service behind both directions of backup. A backup gathers the whole library (tracks,
// playlists, plays, history, songs, covers, lyrics) and has the archive written on a worker
// thread; a restore unpacks an archive, swaps the song folder's files under a journal and
// replaces the database in one transaction on a connection of its own, so that a crash at any
// point leaves the complete previous library or the complete restored one.
//
// UI thread. One job at a time: the backup controller keeps to that, and a restore runs only
// while imports are held and nothing plays.

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <functional>

#include "core/utils/clock.h"
#include "core/utils/task.h"
#include "features/backup/backup_job.h"
#include "features/backup/backup_lyrics.h"
#include "features/backup/backup_models.h"
#include "features/backup/backup_progress.h"
#include "features/backup/restore/restore_summary.h"
#include "features/library/scan/scanned_track.h"

namespace qlm {

class AppStorage;
class ArtworkStore;
class LibraryDatabase;

/// A backup track matched to its unpacked song during a restore.
struct RestoreMatch {
  BackupTrack track;
  QString song;  ///< the unpacked file
  QString artworkId = {};
  qint64 probedDurationMs = 0;
};

class BackupService {
 public:
  /// Reads the tags of a batch of songs on a worker thread (the import's reader).
  using TagReader = std::function<Task<QList<ScannedTrack>>(QStringList paths)>;
  /// The phone edition's empty library file, as bytes.
  using TemplateLoader = std::function<QByteArray()>;
  /// Told of each crash-relevant step of a restore, and of the end of a backup's gathering
  /// ("backup gathered"), by name, on the thread that took the step; for tests. May be empty.
  using Checkpoint = std::function<void(const QString& step)>;

  /// `clock` stamps the restore's library events.
  BackupService(LibraryDatabase& database, ArtworkStore& artwork, BackupLyrics lyrics, AppStorage& storage,
                TagReader readTags, TemplateLoader loadTemplate, const Clock& clock);
  ~BackupService();

  /// The template compiled into the application.
  static QByteArray templateFromAssets();

  /// The tracks a backup would hold now, counted on a worker. Throws DbError, FileError.
  Task<int> backupTrackCount();
  /// True when the library holds a track or a playlist. Throws DbError.
  bool hasLibrary();

  /// Writes a complete backup to `destination` (through a ".part" file) and returns the number of
  /// tracks in it. Progress runs from 0 to 1 on the UI thread. Throws BackupException (noSpace for
  /// a full disk), or the database's and a song test's own errors.
  Task<qint64> createBackup(QString destination, ProgressFn progress);

  /// Replaces the library with the backup in `backupPath`. Throws BackupException (notABackup,
  /// noSpace, failed), or the unchanged error of the database replacement, after which the
  /// previous library is complete again.
  Task<RestoreSummary> restore(QString backupPath, ProgressFn progress);

  void setCheckpoint(Checkpoint checkpoint) { checkpoint_ = std::move(checkpoint); }

  /// The exit sequence: asks a running backup or unpacking to stop (it fails, leaving no ".part"
  /// behind) and completes when its thread has ended. The service's destructor does the same and
  /// blocks, so no worker outlives it.
  Task<void> stop();

 private:
  Task<RestoreSummary> apply(BackupContents contents, QMap<QString, QString> songFiles, QString restFolder,
                             QString restoreFolder, ProgressFn progress);
  Task<void> collectArtwork(QList<RestoreMatch>& matched, const QString& restFolder);
  Task<void> probeTags(QList<RestoreMatch>& matched, const ProgressFn& progress);
  Task<void> tidyLyrics(QList<QPair<QString, QString>> oldArtwork, QList<RestoreMatch> matched,
                        QString restFolder);
  Task<void> tidyArtwork(QList<QPair<QString, QString>> oldArtwork, QList<RestoreMatch> matched);

  LibraryDatabase& database_;
  ArtworkStore& artwork_;
  BackupLyrics lyrics_;
  AppStorage& storage_;
  TagReader readTags_;
  TemplateLoader loadTemplate_;
  const Clock& clock_;
  Checkpoint checkpoint_;
  QThreadPool replacer_;   // the database replacement's own thread
  QThreadPool files_;      // file work, one job at a time: a backup's gathering, a restore's steps
  BackupWorkers workers_;  // the threads writing or unpacking archives
};

}  // namespace qlm

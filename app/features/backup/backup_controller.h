#pragma once
// Runs one backup or one restore at a time and publishes its progress and outcome for the backup
// dialogs. Around a restore it holds imports off, stops the player and has the duration prober let
// go of every song before the library is replaced; afterwards it clears the play queue (when the
// library had tracks) and lets the prober measure what has no duration. Sends "backup_created"
// and "backup_restored".
//
// UI thread. The single-job rule rests on the phase check and the state change before the first
// wait. Its jobs never fail their caller: a failure ends in phase failed.

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <QObject>
#include <functional>

#include "core/utils/task.h"
#include "features/backup/backup_progress.h"
#include "features/backup/backup_state.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class Analytics;

/// The two jobs, as the backup service does them.
struct BackupWork {
  std::function<Task<qint64>(QString destination, ProgressFn progress)> createBackup;
  std::function<Task<RestoreSummary>(QString backupPath, ProgressFn progress)> restore;
};

/// What a restore needs of the player around it.
struct RestoreSurroundings {
  std::function<bool()> holdImports;  ///< false when a scan runs or a hold exists
  std::function<void()> releaseImports;
  std::function<Task<void>()> stopPlayer;
  std::function<Task<void>()> releaseProber;  ///< the prober forgets its queue and closes its engine
  std::function<void()> clearQueue;
  std::function<void()> probeMissing;
};

class BackupController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool isRestore READ isRestore NOTIFY stateChanged)
  /// "idle", "working", "done" or "failed".
  Q_PROPERTY(QString phase READ phaseName NOTIFY stateChanged)
  Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
  Q_PROPERTY(QString fileName READ fileName NOTIFY stateChanged)
  Q_PROPERTY(qint64 tracks READ tracks NOTIFY stateChanged)
  /// The restored tracks of a finished restore; -1 without a summary.
  Q_PROPERTY(qint64 restoredTracks READ restoredTracks NOTIFY stateChanged)
  /// "notABackup", "noSpace", "importRunning", "failed", or "" without an error.
  Q_PROPERTY(QString error READ errorName NOTIFY stateChanged)
  /// The failure's BackupReason by name ("folderMissing", "wrongPassword" ...), or "".
  Q_PROPERTY(QString reason READ reasonName NOTIFY stateChanged)

 public:
  /// `analytics` receives "backup_created" and "backup_restored".
  BackupController(BackupWork work, RestoreSurroundings surroundings, Analytics& analytics);
  static BackupController* create(QQmlEngine* qml, QJSEngine* js);

  const BackupState& state() const { return state_; }

  /// Starts a backup to `destination`; completes when it has ended. A request while a job works
  /// is dropped.
  Task<void> createBackup(QString destination);
  /// Starts a restore of `backupPath`; completes when it has ended. Dropped while a job works.
  Task<void> restore(QString backupPath);
  /// Back to the initial state, unless a job works.
  Q_INVOKABLE void reset();

  bool isRestore() const { return state_.kind == BackupKind::restore; }
  QString phaseName() const;
  double progress() const { return state_.progress; }
  QString fileName() const { return state_.fileName; }
  qint64 tracks() const { return state_.tracks; }
  qint64 restoredTracks() const { return state_.summary ? state_.summary->restoredTracks : -1; }
  QString errorName() const;
  QString reasonName() const { return backupReasonName(state_.reason); }

 signals:
  void stateChanged();

 private:
  using Body = std::function<Task<void>()>;
  Task<void> run(BackupKind kind, const QString& path, Body body);
  Task<void> backupBody(QString destination);
  Task<void> restoreBody(QString backupPath);
  Task<RestoreSummary> restoreHeld(QString backupPath);
  Task<void> afterReplace(RestoreSummary summary);
  void onProgress(double value);
  void setState(BackupState next);

  BackupWork work_;
  RestoreSurroundings surroundings_;
  Analytics& analytics_;
  BackupState state_;
};

/// "qlm" for a file whose extension is ".qlm" in any case, "old_desktop" for any other.
QString restoredFrom(const QString& backupPath);

}  // namespace qlm

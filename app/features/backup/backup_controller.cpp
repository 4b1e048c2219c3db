/*
 * Runs backups and restores through one shared coroutine that takes the state from working to done
 * or failed. A job's body sets done itself, while run sets failed when the body throws. Progress
 * callbacks change the state in between. A restore is layered: restoreBody holds imports around
 * restoreHeld, which quiets the player and the prober and then replaces the library, and
 * afterReplace tidies up once the hold is gone.
 */
#include "features/backup/backup_controller.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <exception>

#include "core/di/qml_container.h"
#include "core/telemetry/analytics.h"
#include "core/utils/log_categories.h"
#include "features/backup/backup_providers.h"

namespace qlm {

BackupController::BackupController(BackupWork work, RestoreSurroundings surroundings, Analytics& analytics)
    : work_(std::move(work)), surroundings_(std::move(surroundings)), analytics_(analytics) {}

BackupController* BackupController::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, backupControllerProvider);
}

// Only the text after the last dot counts: "Songs.QLM" gives "qlm", while "songs.qlm.zip" gives
// "old_desktop".
QString restoredFrom(const QString& backupPath) {
  return QFileInfo(backupPath).suffix().toLower() == QStringLiteral("qlm") ? QStringLiteral("qlm")
                                                                           : QStringLiteral("old_desktop");
}

QString BackupController::phaseName() const {
  switch (state_.phase) {
    case BackupPhase::idle:
      return QStringLiteral("idle");
    case BackupPhase::working:
      return QStringLiteral("working");
    case BackupPhase::done:
      return QStringLiteral("done");
    case BackupPhase::failed:
      return QStringLiteral("failed");
  }
  return {};
}

QString BackupController::errorName() const {
  return state_.error ? backupErrorName(*state_.error) : QString();
}

void BackupController::setState(BackupState next) {
  // An equal state emits nothing, so a repeated progress value does not make the bindings evaluate
  // again.
  if (next == state_) return;
  state_ = std::move(next);
  emit stateChanged();
}

void BackupController::onProgress(double value) {
  // A report that arrives after the job has ended must not alter the finished state.
  if (state_.phase != BackupPhase::working) return;
  BackupState next = state_;
  next.progress = value;
  setState(std::move(next));
}

void BackupController::reset() {
  if (state_.phase != BackupPhase::working) setState(BackupState{});
}

Task<void> BackupController::createBackup(QString destination) {
  Body body = [this, destination] { return backupBody(destination); };
  Task<void> running = run(BackupKind::backup, destination, std::move(body));
  co_await running;
}

Task<void> BackupController::restore(QString backupPath) {
  Body body = [this, backupPath] { return restoreBody(backupPath); };
  Task<void> running = run(BackupKind::restore, backupPath, std::move(body));
  co_await running;
}

// The body is taken by value so that the lambda and its captures live in this frame until the job
// ends. The path is only a reference and is read before the first wait.
Task<void> BackupController::run(BackupKind kind, const QString& path, Body body) {
  if (state_.phase == BackupPhase::working) co_return;
  setState(BackupState::starting(kind, QFileInfo(path).fileName()));
  std::optional<BackupError> error;
  BackupReason reason = BackupReason::none;
  try {
    Task<void> working = body();
    co_await working;
  } catch (const BackupException& e) {
    qCWarning(lcBackup).noquote() << (kind == BackupKind::backup ? "backup" : "restore")
                                  << "failed:" << e.toString();
    error = e.error();
    reason = e.reason();
  } catch (const std::exception& e) {
    qCWarning(lcBackup).noquote() << (kind == BackupKind::backup ? "backup" : "restore")
                                  << "failed:" << e.what();
    error = BackupError::failed;
  }
  if (error) {
    // Starting from a copy keeps the job's kind, file name and last progress beside the error.
    BackupState next = state_;
    next.phase = BackupPhase::failed;
    next.error = error;
    next.reason = reason;
    setState(std::move(next));
  }
}

Task<void> BackupController::backupBody(QString destination) {
  Task<qint64> writing = work_.createBackup(destination, [this](double p) { onProgress(p); });
  const qint64 tracks = co_await writing;
  BackupState next = state_;
  next.phase = BackupPhase::done;
  next.tracks = tracks;
  setState(std::move(next));
  // Reached only when the backup was written, since a failure leaves this coroutine at the
  // co_await above.
  analytics_.track(QStringLiteral("backup_created"), {{QStringLiteral("tracks"), countBucket(tracks)}});
}

Task<void> BackupController::restoreBody(QString backupPath) {
  // Thrown before the try block, so that releaseImports is not called for a hold this job never
  // got.
  if (!surroundings_.holdImports()) throw BackupException(BackupError::importRunning, QString());
  // The failure is kept aside so that the hold is released exactly once on both paths before it is
  // thrown again to run.
  std::exception_ptr failure;
  RestoreSummary summary;
  try {
    Task<RestoreSummary> restoring = restoreHeld(backupPath);
    summary = co_await restoring;
  } catch (...) {
    failure = std::current_exception();
  }
  surroundings_.releaseImports();
  if (failure) std::rethrow_exception(failure);

  // Runs after the hold is released and only when the library was replaced; a failed restore has
  // already left by the rethrow.
  Task<void> tidying = afterReplace(summary);
  co_await tidying;
  BackupState next = state_;
  next.phase = BackupPhase::done;
  next.summary = summary;
  setState(std::move(next));
  analytics_.track(QStringLiteral("backup_restored"),
                   {{QStringLiteral("from"), restoredFrom(backupPath)},
                    {QStringLiteral("tracks"), countBucket(summary.restoredTracks)}});
}

// Imports are held while this runs.
Task<RestoreSummary> BackupController::restoreHeld(QString backupPath) {
  // A player that fails to stop is only logged and the restore goes on. releaseProber stands
  // outside this try, so its failure ends the restore before work_.restore is called.
  try {
    Task<void> stopping = surroundings_.stopPlayer();
    co_await stopping;
  } catch (const std::exception& e) {
    qCWarning(lcBackup).noquote() << "before restore:" << e.what();
  }
  Task<void> releasing = surroundings_.releaseProber();
  co_await releasing;
  Task<RestoreSummary> restoring = work_.restore(backupPath, [this](double p) { onProgress(p); });
  co_return co_await restoring;
}

Task<void> BackupController::afterReplace(RestoreSummary summary) {
  // The library is already replaced here, so a standard exception from these steps is only logged
  // and the restore still ends as done.
  try {
    if (summary.previousTracks > 0) surroundings_.clearQueue();
    surroundings_.probeMissing();
  } catch (const std::exception& e) {
    qCWarning(lcBackup).noquote() << "after restore:" << e.what();
  }
  co_return;
}

}  // namespace qlm

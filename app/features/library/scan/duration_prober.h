#pragma once
// Measures the durations that tag reading could not give (tracks stored with durationMs 0): one
// file at a time, each in a fresh silent libmpv instance ("ao" null) that is disposed right after,
// taking the first positive duration the engine reports within 10 s. The result goes into the
// track record and, through `durationMeasured`, into the play queue.
//
// One long-lived object (durationProberProvider), UI thread only. Start-up asks it to measure
// 3 s after start and every import when it ends; the delete flow and the restore call `letGo`
// before they delete or replace a file; the exit sequence calls `close`. No failure reaches the
// user: a track that cannot be measured keeps 0 and is tried again at the next `probeMissing`.

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

#include "core/di/provider.h"
#include "core/utils/task.h"

namespace qlm {

class Clock;
class ClockTimer;
class MpvEngine;
class TrackRepository;

class DurationProber : public QObject {
  Q_OBJECT

 public:
  /// `trackFile` turns a track's stored path into its file on disk.
  using TrackFile = std::function<QString(const QString& storedPath)>;

  DurationProber(TrackRepository& tracks, Clock& clock, TrackFile trackFile,
                 std::chrono::milliseconds limit = std::chrono::seconds(10));
  ~DurationProber() override;

  /// Queues every track with a duration of 0 or less that is not missing, newest first.
  void probeMissing();
  /// Queues the ids neither pending nor being measured and starts a run when none is under way. Ignored once
  /// closed.
  void probe(const QStringList& ids);
  /// Forgets the given pending ids (all of them when none are given) and, when the track being
  /// measured is among them, disposes its engine, which releases the file. The run goes on.
  Task<void> letGo(std::optional<QSet<QString>> ids = std::nullopt);
  /// Stops for good: empties the queue and disposes the current engine.
  Task<void> close();

  bool isRunning() const { return running_; }
  const QString& currentId() const { return currentId_; }
  const QStringList& pending() const { return pending_; }

 signals:
  void durationMeasured(const QString& trackId, qint64 durationMs);

 private:
  struct Outcome {
    std::optional<qint64> durationMs;
    QString loadError;
    bool ended = false;
  };
  struct OutcomeAwaiter {
    DurationProber* prober;
    bool await_ready() const { return prober->outcome_.ended; }
    void await_suspend(std::coroutine_handle<> h) { prober->waiter_ = h; }
    void await_resume() const {}
  };

  Task<void> run();
  Task<void> measure(QString id);
  Task<void> dispose(std::unique_ptr<MpvEngine> engine);
  void endMeasurement();

  TrackRepository& tracks_;
  Clock& clock_;
  TrackFile trackFile_;
  std::chrono::milliseconds limit_;
  QStringList pending_;
  bool running_ = false;
  bool closed_ = false;
  QString currentId_;
  std::unique_ptr<MpvEngine> engine_;  // the current player, or none
  Outcome outcome_;
  std::unique_ptr<ClockTimer> limitTimer_;
  std::coroutine_handle<> waiter_;
};

}  // namespace qlm

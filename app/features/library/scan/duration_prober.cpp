/*
 * Works through a queue of track ids with a single coroutine loop: `probe` fills the queue and
 * starts `run`, which awaits `measure` for one id at a time. `measure` suspends until an engine
 * signal, the time limit or `letGo` calls `endMeasurement`, then stores the result and shuts the
 * engine down. `letGo` and `close` can step in during a wait by moving `engine_` out, so once
 * resumed `measure` compares `engine_` with its own pointer to learn whether the measurement still
 * counts.
 */
#include "features/library/scan/duration_prober.h"

#include <QTimer>

#include "core/audio/lib/mpv_engine.h"
#include "core/db/track_repository.h"
#include "core/diagnostics/playback_log.h"
#include "core/ui/background_task.h"
#include "core/utils/clock.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"

namespace qlm {

namespace {

// `idle` keeps the mpv core alive while no file is loaded, which is needed because `loadfile` is
// sent only after the properties below are set.
const EngineOptions probeEngineOptions{{"idle", "yes"}, {"pause", "yes"}, {"vo", "null"}};
// Set one after another once the engine runs, so that nothing is ever heard or shown.
const EngineOptions silentProperties{{"ao", "null"}, {"vid", "no"}, {"audio-display", "no"}};

}  // namespace

DurationProber::DurationProber(TrackRepository& tracks, Clock& clock, TrackFile trackFile,
                               std::chrono::milliseconds limit)
    : tracks_(tracks), clock_(clock), trackFile_(std::move(trackFile)), limit_(limit) {}

// Defined here because the header only forward-declares the engine and timer types, and
// `unique_ptr` needs the complete types to delete them.
DurationProber::~DurationProber() = default;

void DurationProber::probeMissing() { probe(tracks_.recentWithoutDuration()); }

void DurationProber::probe(const QStringList& ids) {
  if (closed_) return;
  for (const QString& id : ids)
    if (!pending_.contains(id) && id != currentId_) pending_ << id;
  if (!pending_.isEmpty() && !running_) runInBackground(run(), lcImport, QStringLiteral("measure durations"));
}

Task<void> DurationProber::run() {
  running_ = true;
  PlaybackLog::note(QStringLiteral("measuring %1 tracks stored as 0:00").arg(pending_.size()));
  try {
    while (!pending_.isEmpty() && !closed_) {
      auto measuring = measure(pending_.takeFirst());
      co_await guarded(this, std::move(measuring));
    }
  } catch (const std::exception& e) {
    // An exception that `measure` does not catch ends this run but leaves the remaining ids in
    // `pending_`; the next `probe` starts a run for them, even when called with an empty list.
    qCWarning(lcImport).noquote() << "import: measuring durations failed:" << e.what();
  }
  running_ = false;
  PlaybackLog::note(QStringLiteral("measuring done"));
}

Task<void> DurationProber::measure(QString id) {
  const std::optional<Track> track = tracks_.byId(id);
  // The track is read again because it may have been deleted or given a duration since it was
  // queued.
  if (!track || track->durationMs >= 1) co_return;
  currentId_ = id;
  outcome_ = {};
  MpvEngine* engine = nullptr;
  try {
    engine_ = std::make_unique<MpvEngine>(probeEngineOptions, QStringLiteral("error"));
    engine = engine_.get();
    connect(engine, &MpvEngine::durationChanged, this, [this](Micros d) {
      if (d.count() <= 0 || outcome_.ended) return;
      // Integer division drops the remainder: 215,040,900 µs is stored as 215,040 ms.
      outcome_.durationMs = d.count() / 1000;
      endMeasurement();
    });
    connect(engine, &MpvEngine::loadFailed, this, [this](const QString& error) {
      outcome_.loadError = error;
      endMeasurement();
    });
    for (const auto& [name, value] : silentProperties) {
      auto setting = engine->setProperty(name, value);
      co_await guarded(this, std::move(setting));
    }
    // The limit runs from before the file is opened.
    limitTimer_ = clock_.startTimer(limit_.count(), [this] { endMeasurement(); });
    auto loading = engine->command({QStringLiteral("loadfile"), trackFile_(track->filePath)});
    co_await guarded(this, std::move(loading));
    // The duration or the limit may have come while `loadfile` was awaited; `ended` is then
    // already set and this does not suspend.
    co_await OutcomeAwaiter{this};
  } catch (const AudioEngineError& e) {
    // An engine that cannot be made or set up will not measure the rest either; one that was let
    // go meanwhile fails its pending requests, which means nothing.
    if (!engine || engine_.get() == engine) {
      qCWarning(lcImport).noquote() << "import: the duration engine failed:" << e.what();
      pending_.clear();
    }
  }
  // An engine error gets here without `endMeasurement`, so the timer may still be running.
  limitTimer_.reset();
  // After `letGo` the raw pointer may dangle, so it is only compared, not dereferenced. A track
  // let go is neither written nor announced, even if its duration had arrived.
  const bool stillOurs = engine && engine_.get() == engine;
  if (stillOurs && outcome_.durationMs) {
    tracks_.updateDuration(id, *outcome_.durationMs);
    emit durationMeasured(id, *outcome_.durationMs);
  } else if (stillOurs && !outcome_.loadError.isEmpty()) {
    // A file the engine cannot open is skipped; the others still get measured.
    PlaybackLog::note(QStringLiteral("measuring skipped ") + track->filePath + QStringLiteral(": ") +
                      outcome_.loadError);
  }
  currentId_.clear();
  if (stillOurs) {
    auto disposing = dispose(std::move(engine_));
    co_await disposing;
  }
}

// Several events may call this for one measurement. The exchange empties `waiter_`, so the
// coroutine is resumed once, and with `this` as context the timer does not fire after the prober
// is destroyed.
void DurationProber::endMeasurement() {
  outcome_.ended = true;
  limitTimer_.reset();
  // Resumed from the event loop, never from inside the engine's own signal.
  if (auto h = std::exchange(waiter_, {})) QTimer::singleShot(0, this, [h] { h.resume(); });
}

// The by-value parameter keeps the engine alive in the coroutine frame until `shutdown` has
// finished.
Task<void> DurationProber::dispose(std::unique_ptr<MpvEngine> engine) {
  auto stopping = engine->shutdown();
  co_await stopping;
}

Task<void> DurationProber::letGo(std::optional<QSet<QString>> ids) {
  if (!ids) {
    pending_.clear();
  } else {
    pending_.removeIf([&](const QString& id) { return ids->contains(id); });
  }
  if (!engine_ || (ids && !ids->contains(currentId_))) co_return;
  // Emptying `engine_` before `measure` resumes makes it skip both the write and a second
  // disposal.
  std::unique_ptr<MpvEngine> engine = std::move(engine_);
  endMeasurement();
  auto disposing = dispose(std::move(engine));
  co_await disposing;
}

Task<void> DurationProber::close() {
  // Set before the wait, so that `probe` calls arriving meanwhile are ignored and `run` leaves its
  // loop.
  closed_ = true;
  auto lettingGo = letGo();
  co_await lettingGo;
}

}  // namespace qlm

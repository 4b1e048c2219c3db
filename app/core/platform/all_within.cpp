/*
 * Runs the tasks in the background against one shared record and awaits a single promise, which
 * either the last task or the timer finishes. The record is shared so that tasks still running
 * after the limit can count down in it.
 */
#include "core/platform/all_within.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <QString>
#include <memory>

#include "core/ui/background_task.h"
#include "core/utils/clock.h"

namespace qlm {
namespace {

struct Waiting {
  QPromise<void> done;
  size_t remaining = 0;
  bool finished = false;
  bool timedOut = false;
  std::optional<std::string> firstFailure;

  // The last task and the timer can both get here; only the first call finishes the promise.
  void finish() {
    if (finished) return;
    finished = true;
    done.finish();
  }
};

// Catches everything itself, so it may run in the background.
Task<> track(Task<> task, std::shared_ptr<Waiting> waiting) {
  try {
    co_await std::move(task);
  } catch (const std::exception& e) {
    if (!waiting->firstFailure) waiting->firstFailure = e.what();
  } catch (...) {
    if (!waiting->firstFailure) waiting->firstFailure = "unknown error";
  }
  if (--waiting->remaining == 0) waiting->finish();
}

}  // namespace

Task<> allWithin(std::vector<Task<>> tasks, Clock& clock, qint64 limitMs) {
  auto waiting = std::make_shared<Waiting>();
  waiting->done.start();
  waiting->remaining = tasks.size();
  // Without tasks nothing would count down to zero, and the wait would last until the limit.
  if (tasks.empty()) waiting->finish();
  const std::unique_ptr<ClockTimer> limit = clock.startTimer(limitMs, [waiting] {
    // Must come before `finish`, which sets `finished` and would hide that the limit came first.
    waiting->timedOut = !waiting->finished;
    waiting->finish();
  });
  for (Task<>& task : tasks) runInBackground(track(std::move(task), waiting), lcQuit, QStringLiteral("stop"));
  co_await waiting->done.future();
  if (waiting->timedOut) {
    throw TimeLimitPassed("timed out after " + std::to_string(limitMs / 1000) + " s");
  }
  if (waiting->firstFailure) throw std::runtime_error(*waiting->firstFailure);
}

}  // namespace qlm

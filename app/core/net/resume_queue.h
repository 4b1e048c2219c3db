#pragma once
// The coroutines of the server connections that became ready, resumed from the event loop in the
// order they became ready, as many per turn of the loop as fit in a few milliseconds; the rest go
// on in the next turn, after the window has drawn and taken its input. Hundreds of phones that
// send at the same moment therefore never hold the UI thread for longer than a frame at once.
//
// One queue per process, used on the UI thread only. A coroutine that was posted with an owner that
// is gone before its turn comes is not resumed; one that awaits its turn() unwinds with OwnerGone
// instead, so that its frame and those of the coroutines awaiting it are released.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <coroutine>
#include <deque>

#include "core/utils/guarded.h"

namespace qlm {

class ResumeQueue : public QObject {
 public:
  /// How long one turn of the event loop may spend resuming before it yields.
  static constexpr qint64 kTurnBudgetNs = 4'000'000;

  /// The queue of the UI thread.
  static ResumeQueue& instance();

  /// Resumes `handle` in a later turn, unless `owner` (when not null) is destroyed first.
  void post(QObject* owner, std::coroutine_handle<> handle);

  /// Awaited, waits for the coroutine's turn: `co_await ResumeQueue::instance().turn(owner)`,
  /// for work that comes back from elsewhere (a worker, a timer) and would otherwise all run in
  /// the one pass of the loop that delivers it. When `owner` went meanwhile, the await throws
  /// OwnerGone (core/utils/guarded.h): no line after it runs.
  struct Turn {
    ResumeQueue& queue;
    QPointer<QObject> owner;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) { queue.post(nullptr, handle); }
    void await_resume() const {
      if (!owner) throw OwnerGone{};
    }
  };
  Turn turn(QObject* owner) { return Turn{*this, owner}; }
  /// Coroutines waiting for their turn.
  qsizetype waiting() const { return ready_.size(); }

 private:
  ResumeQueue();
  void resumeSome();

  struct Ready {
    QPointer<QObject> owner;
    bool owned = false;
    std::coroutine_handle<> handle;
  };
  std::deque<Ready> ready_;
  QTimer turn_;
  QElapsedTimer clock_;
};

}  // namespace qlm

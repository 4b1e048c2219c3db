#pragma once
// Waiting in a coroutine for the next emission of a signal, with or without a time-out:
//
//   if (co_await nextEmission(engine, &MpvEngine::fileSettled, 5s)) ...     // none: timed out
//   const std::optional<Micros> d = co_await nextEmission(engine, &MpvEngine::durationChanged, left);
//
// The result is the signal's argument (a std::tuple of them when it has none or several), or none
// when the time-out passed first or the sender was destroyed. The coroutine resumes exactly once,
// on a later turn of the event loop, never inside the emission (so it may destroy the sender).
// Whatever comes after the first outcome finds the wait over and does nothing: a second emission
// in the same turn, a time-out due in the same turn, an emission queued from another thread.
//
// Every signal wait goes through here rather than through QCoro's signal awaiter: that one's
// queued slot and time-out refer to the awaiter, which is freed once the coroutine has moved on,
// so a second emission or a time-out racing an emission used freed memory. Here the slot, the
// timer and the resumption share the wait's state, and the slots end with it.
// Call on a thread with an event loop; the sender may live on another thread.

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/utils/task.h"

namespace qlm {

/// No time-out: the wait lasts as long as the sender lives.
inline constexpr std::chrono::milliseconds kNoTimeout{-1};

namespace signal_wait_detail {

template <class Signal>
struct Emitted;
template <class R, class C, class... A>
struct Emitted<R (C::*)(A...)> {
  using type = std::tuple<std::remove_cvref_t<A>...>;
};
template <class R, class C, class A>
struct Emitted<R (C::*)(A)> {
  using type = std::remove_cvref_t<A>;
};

// Shared by the waiting coroutine, the slots, the timer and the posted resumption; the slots hold
// it weakly, so it goes with the last of the coroutine and a resumption not yet run.
template <class Value>
class Wait : public std::enable_shared_from_this<Wait<Value>> {
 public:
  template <class Sender, class Signal>
  void arm(Sender* sender, Signal signal, std::chrono::milliseconds timeout) {
    if (!sender) return settle(std::nullopt);
    const std::weak_ptr<Wait> weak = this->weak_from_this();
    // The timer is the slots' context: they end with the wait, and a call queued from another
    // thread to a wait that is gone is dropped.
    emitted_ = QObject::connect(sender, signal, &timer_, [weak](const auto&... args) {
      if (const auto self = weak.lock()) self->settle(Value(args...));
    });
    destroyed_ = QObject::connect(sender, &QObject::destroyed, &timer_, [weak] {
      if (const auto self = weak.lock()) self->settle(std::nullopt);
    });
    if (timeout.count() < 0) return;
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [weak] {
      if (const auto self = weak.lock()) self->settle(std::nullopt);
    });
    timer_.start(timeout);
  }

  bool isOver() const { return over_; }
  void setWaiter(std::coroutine_handle<> waiter) { waiter_ = waiter; }
  std::optional<Value> takeValue() { return std::move(value_); }

  /// The waiting coroutine's frame went: nothing is resumed.
  void abandon() {
    waiter_ = {};
    settle(std::nullopt);
  }

 private:
  void settle(std::optional<Value> value) {
    if (over_) return;
    over_ = true;
    value_ = std::move(value);
    QObject::disconnect(emitted_);
    QObject::disconnect(destroyed_);
    timer_.stop();
    QMetaObject::invokeMethod(
        &timer_,
        [self = this->shared_from_this()] {
          if (const std::coroutine_handle<> waiter = std::exchange(self->waiter_, {})) waiter.resume();
        },
        Qt::QueuedConnection);
  }

  QTimer timer_;
  QMetaObject::Connection emitted_, destroyed_;
  std::optional<Value> value_;
  std::coroutine_handle<> waiter_;
  bool over_ = false;
};

// Copied freely by the coroutine machinery: every copy speaks for the one shared wait.
template <class Value>
struct WaitAwaiter {
  bool await_ready() const noexcept { return wait->isOver(); }
  void await_suspend(std::coroutine_handle<> waiter) noexcept { wait->setWaiter(waiter); }
  std::optional<Value> await_resume() { return wait->takeValue(); }

  std::shared_ptr<Wait<Value>> wait;
};

// Ends the wait with the waiting coroutine's frame, so that a frame destroyed while it waits is
// never resumed.
template <class Value>
struct WaitEnd {
  explicit WaitEnd(std::shared_ptr<Wait<Value>> w) : wait(std::move(w)) {}
  WaitEnd(const WaitEnd&) = delete;
  WaitEnd& operator=(const WaitEnd&) = delete;
  ~WaitEnd() { wait->abandon(); }
  std::shared_ptr<Wait<Value>> wait;
};

}  // namespace signal_wait_detail

/// The next emission of `signal` by `sender` within `timeout` (kNoTimeout: none); see above.
template <class Sender, class Signal>
Task<std::optional<typename signal_wait_detail::Emitted<Signal>::type>> nextEmission(
    Sender* sender, Signal signal, std::chrono::milliseconds timeout = kNoTimeout) {
  using Value = typename signal_wait_detail::Emitted<Signal>::type;
  auto wait = std::make_shared<signal_wait_detail::Wait<Value>>();
  wait->arm(sender, signal, timeout);
  const signal_wait_detail::WaitEnd<Value> end(wait);
  // A named awaiter: GCC 12 may destroy a temporary one before the coroutine resumes.
  signal_wait_detail::WaitAwaiter<Value> awaiter{wait};
  co_return co_await awaiter;
}

}  // namespace qlm

#pragma once
// A one-shot completion: a value or a failure that is set at most once and that any number of
// coroutines await. The first complete() or fail() wins; later calls return false and change
// nothing. Waiting coroutines and registered callbacks run at once, inside the call that
// completed it, so a caller should complete it last thing (or hold what it still needs).
//
// Copies share one state: hand a copy to a timer, a callback or another coroutine. The cloud
// code uses it for cancel signals (OneShot<Done>) and to race an operation against a time limit.
// UI thread only.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace qlm {

/// The value of a completion that carries none (a cancel signal).
struct Done {};

template <class T>
class OneShot {
 public:
  OneShot() : state_(std::make_shared<State>()) {}

  bool isDone() const { return state_->done; }

  bool complete(T value) {
    if (state_->done) return false;
    state_->value.emplace(std::move(value));
    finish();
    return true;
  }

  bool fail(std::exception_ptr error) {
    if (state_->done) return false;
    state_->error = std::move(error);
    finish();
    return true;
  }

  template <class E>
  bool fail(E error) {
    return fail(std::make_exception_ptr(std::move(error)));
  }

  /// Runs `callback` when the completion is done, or at once when it already is.
  void onDone(std::function<void()> callback) {
    if (state_->done) {
      callback();
      return;
    }
    state_->callbacks.push_back(std::move(callback));
  }

  /// Resumes with the value (moved out for move-only values: await those once) or rethrows.
  auto operator co_await() const {
    struct Awaiter {
      std::shared_ptr<State> state;
      bool await_ready() const noexcept { return state->done; }
      void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
      T await_resume() {
        if (state->error) std::rethrow_exception(state->error);
        if constexpr (std::is_copy_constructible_v<T>) {
          return *state->value;
        } else {
          return std::move(*state->value);
        }
      }
    };
    return Awaiter{state_};
  }

 private:
  struct State {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;
    std::vector<std::function<void()>> callbacks;
  };

  void finish() {
    const std::shared_ptr<State> keep = state_;  // a callback may drop the last other copy
    keep->done = true;
    auto callbacks = std::move(keep->callbacks);
    auto waiters = std::move(keep->waiters);
    for (auto& callback : callbacks) callback();
    for (auto waiter : waiters) waiter.resume();
  }

  std::shared_ptr<State> state_;
};

/// Completed when the user (or the owner of a job) cancels.
using CancelSignal = OneShot<Done>;

}  // namespace qlm

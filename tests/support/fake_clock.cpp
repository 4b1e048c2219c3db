/*
 * Keeps timers in a map ordered by due time and runs them inside advance(); destroying a handle
 * erases its entry, if still there.
 */
#include "support/fake_clock.h"

namespace qlm::test {

namespace {

class FakeTimer final : public ClockTimer {
 public:
  FakeTimer(std::weak_ptr<void> state, std::function<void()> cancel)
      : state_(std::move(state)), cancel_(std::move(cancel)) {}
  ~FakeTimer() override {
    // A handle may outlive its clock; cancel_ holds a raw State pointer and must not run then.
    if (!state_.expired()) cancel_();
  }

 private:
  std::weak_ptr<void> state_;
  std::function<void()> cancel_;
};

}  // namespace

std::unique_ptr<ClockTimer> FakeClock::startTimer(qint64 delayMs, std::function<void()> callback) {
  const auto key = std::make_pair(state_->now + std::max<qint64>(delayMs, 0), state_->nextId++);
  state_->timers.emplace(key, std::move(callback));
  State* state = state_.get();
  return std::make_unique<FakeTimer>(state_, [state, key] { state->timers.erase(key); });
}

void FakeClock::advance(qint64 ms) {
  const qint64 target = state_->now + ms;
  while (!state_->timers.empty() && state_->timers.begin()->first.first <= target) {
    auto due = state_->timers.begin();
    state_->now = due->first.first;
    // Taken out of the map before the call, since the callback may start timers or destroy its own
    // handle.
    auto callback = std::move(due->second);
    state_->timers.erase(due);
    callback();
  }
  state_->now = target;
}

}  // namespace qlm::test

#include "core/theme/paced_clock.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <algorithm>

#include "core/di/qml_container.h"
#include "core/theme/item_in_sight.h"
#include "core/theme/window_on_screen.h"

namespace qlm {

PacedClock::PacedClock(QQuickItem* parent)
    : QQuickItem(parent), sight_(std::make_unique<ItemInSight>(*this, [this] { reconsider(); })) {}

PacedClock::~PacedClock() = default;

void PacedClock::setRunning(bool running) {
  if (running == running_) return;
  running_ = running;
  emit runningChanged();
  reconsider();
}

void PacedClock::setStepsPerSecond(int steps) {
  steps = std::clamp(steps, 1, 60);
  if (steps == stepsPerSecond_) return;
  stepsPerSecond_ = steps;
  emit stepsPerSecondChanged();
  if (stepping_) scheduleStep();
}

void PacedClock::reset() {
  lastStepAt_ = clock().monotonicMs();
  if (elapsedMs_ == 0) return;
  elapsedMs_ = 0;
  emit elapsedMsChanged();
}

void PacedClock::componentComplete() {
  QQuickItem::componentComplete();
  if (ProviderContainer* container = qmlContainer(qmlEngine(this))) clock_ = container->shared(clockProvider);
  watchWindow(window());
  reconsider();
}

void PacedClock::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange) {
    watchWindow(data.window);
    reconsider();
  } else if (change == ItemVisibleHasChanged) {
    reconsider();
  }
}

void PacedClock::watchWindow(QQuickWindow* window) {
  disconnect(windowConnection_);
  window_ = window ? &WindowOnScreen::of(*window) : nullptr;
  if (window_)
    windowConnection_ = connect(window_, &WindowOnScreen::onScreenChanged, this, &PacedClock::reconsider);
}

void PacedClock::reconsider() {
  if (!isComponentComplete()) return;
  const bool could = running_ && isVisible() && window_ && window_->onScreen();
  sight_->watch(could);
  const bool should = could && sight_->inSight();
  if (should == stepping_) return;
  stepping_ = should;
  if (should) {
    lastStepAt_ = clock().monotonicMs();
    scheduleStep();
  } else {
    timer_.reset();  // the time since the last step is not shown, so it does not count
  }
  emit steppingChanged();
}

// The next point of this rate's grid: step k of a rate falls at the first whole millisecond at or
// after k / stepsPerSecond seconds of the monotonic clock, for every clock of that rate.
void PacedClock::scheduleStep() {
  const qint64 now = clock().monotonicMs();
  const qint64 next = now * stepsPerSecond_ / 1000 + 1;
  const qint64 due = (next * 1000 + stepsPerSecond_ - 1) / stepsPerSecond_;
  timer_ = clock().startTimer(due - now, [this] { step(); });
}

void PacedClock::step() {
  const qint64 now = clock().monotonicMs();
  elapsedMs_ += now - lastStepAt_;
  lastStepAt_ = now;
  scheduleStep();
  emit elapsedMsChanged();
}

Clock& PacedClock::clock() {
  if (!clock_) clock_ = std::make_shared<SystemClock>();  // outside an engine with a container
  return *clock_;
}

}  // namespace qlm

/*
 * Keeps the thumb's fraction, its visibility and the timer that hides it. Scrolling moves the
 * thumb through scrolled, while a drag runs startDrag, dragTo and endDrag and hands the list the
 * fraction to jump to. Both go through setFraction, which signals only real changes.
 */
#include "features/library/track_list/fast_scroll_state.h"

#include <QQmlEngine>
#include <algorithm>
#include <cmath>

#include "core/di/qml_container.h"
#include "core/utils/clock.h"

namespace qlm {

FastScrollState::FastScrollState(QObject* parent) : QObject(parent) {}

FastScrollState::FastScrollState(Clock& clock, QObject* parent) : QObject(parent), clock_(&clock) {}

FastScrollState::~FastScrollState() = default;

// The clock comes from the engine's container only here; until then restartHideTimer does nothing.
void FastScrollState::componentComplete() {
  ProviderContainer* c = qmlContainer(qmlEngine(this));
  if (!c) qFatal("FastScrollState needs a provider container on its engine");
  clock_ = &c->read(clockProvider);
}

void FastScrollState::setItemCount(int count) {
  if (count == itemCount_) return;
  itemCount_ = count;
  emit itemCountChanged();
  emit fractionChanged();  // the index under the thumb moves with the count
}

void FastScrollState::setTrack(double track) {
  track = std::max(0.0, track);
  if (track == track_) return;
  track_ = track;
  emit trackChanged();
}

int FastScrollState::index() const {
  if (itemCount_ <= 0) return 0;
  // At fraction 1 with 200 items the product is 200, one past the end, so the clamp gives 199.
  return std::clamp(int(std::floor(fraction_ * itemCount_)), 0, itemCount_ - 1);
}

void FastScrollState::scrolled(double offset, double maxOffset) {
  // While the thumb is dragged the list's jumps must not pull it away from the pointer.
  if (!dragging_) setFraction(maxOffset > 0 ? std::clamp(offset / maxOffset, 0.0, 1.0) : 0.0);
  setShown(true);
  restartHideTimer();
}

void FastScrollState::startDrag() {
  hideTimer_.reset();
  // dragTo adds the whole distance since this moment, so it needs the starting fraction and not
  // the latest one.
  dragStartFraction_ = fraction_;
  if (!dragging_) {
    dragging_ = true;
    emit draggingChanged();
  }
}

double FastScrollState::dragTo(double delta) {
  // With a track of 300, a start at 0.25 and a delta of 60, the thumb lands at 0.45. The track
  // check avoids dividing by zero.
  if (dragging_ && track_ > 0) setFraction(std::clamp(dragStartFraction_ + delta / track_, 0.0, 1.0));
  return fraction_;
}

void FastScrollState::endDrag() {
  if (dragging_) {
    dragging_ = false;
    emit draggingChanged();
  }
  restartHideTimer();
}

void FastScrollState::setHovering(bool hovering) {
  if (hovering == hovering_) return;
  hovering_ = hovering;
  if (!hovering_) restartHideTimer();
}

void FastScrollState::setShown(bool shown) {
  if (shown == shown_) return;
  shown_ = shown;
  emit shownChanged();
}

void FastScrollState::setFraction(double fraction) {
  if (fraction == fraction_) return;
  fraction_ = fraction;
  emit fractionChanged();
}

void FastScrollState::restartHideTimer() {
  if (!clock_) return;
  // Assigning replaces the earlier timer, so the delay counts from the latest event. The callback
  // looks at drag and hover again because either may be going on when it fires; their end starts a
  // new delay.
  hideTimer_ = clock_->startTimer(kHideDelayMs, [this] {
    if (!dragging_ && !hovering_) setShown(false);
  });
}

}  // namespace qlm

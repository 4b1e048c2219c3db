/*
 * Decides when the synced view should centre a line and asks for it by signal. User scrolling
 * starts a hold that setActiveFirst() respects and linesShown() ignores.
 */
#include "features/lyrics/lyrics_scroll_follower.h"

#include <QQmlEngine>
#include <algorithm>

#include "core/di/qml_container.h"
#include "core/utils/clock.h"

namespace qlm {

LyricsScrollFollower::LyricsScrollFollower(QObject* parent) : QObject(parent) {}

LyricsScrollFollower::LyricsScrollFollower(Clock& clock, QObject* parent) : QObject(parent), clock_(&clock) {}

void LyricsScrollFollower::componentComplete() {
  ProviderContainer* c = qmlContainer(qmlEngine(this));
  if (!c) qFatal("LyricsScrollFollower needs a provider container on its engine");
  clock_ = &c->read(clockProvider);
}

void LyricsScrollFollower::setActiveFirst(int index) {
  index = std::max(-1, index);
  if (index == activeFirst_) return;
  activeFirst_ = index;
  emit activeFirstChanged();
  // Scrolling at 10000 ms holds until 13000: a change at 12999 is only recorded, one at 13000
  // glides.
  if (held_ && clock_ && clock_->monotonicMs() < holdUntilMs_) return;
  held_ = false;
  // Without an active line, -1 becomes 0 and the view returns to its first line.
  emit centreRequested(std::max(0, activeFirst_), true);
}

void LyricsScrollFollower::userScrolled() {
  if (!clock_) return;
  held_ = true;
  holdUntilMs_ = clock_->monotonicMs() + kHoldAfterUserScrollMs;
}

void LyricsScrollFollower::linesShown() { emit centreRequested(std::max(0, activeFirst_), false); }

}  // namespace qlm

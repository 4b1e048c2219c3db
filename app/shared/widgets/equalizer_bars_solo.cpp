/*
 * Holds one painter's claim to repaint its region alone, valid while the window's ordinary frame
 * number stays the one noted in remember.
 */
#include "shared/widgets/equalizer_bars_solo.h"

#include "shared/widgets/equalizer_bars_painter.h"

namespace qlm {

void EqualizerBarsSolo::remember(EqualizerBarsPainter& painter, QQuickWindow& window, const QRegion& region) {
  painter_ = &painter;
  window_ = &window;
  frame_ = ordinaryFramesOf(window);
  region_ = region;
}

void EqualizerBarsSolo::forget(const EqualizerBarsPainter& painter) {
  // A painter that is not the registered one must not drop another's claim, for instance when it
  // is destroyed later.
  if (painter_ != &painter) return;
  painter_ = nullptr;
  region_ = QRegion();
}

QRegion EqualizerBarsSolo::soloRegion() const {
  return painter_ && window_ && ordinaryFramesOf(*window_) == frame_ ? region_ : QRegion();
}

void EqualizerBarsSolo::paintSolo(QPainter& painter) {
  if (painter_) painter_->paintAlone(painter, pose_->load(std::memory_order_relaxed));
}

}  // namespace qlm

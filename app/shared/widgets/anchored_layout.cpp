/*
 * Computes a panel's size limit and position from plain rectangles, keeping no state. A caller
 * limits its panel with maxSize first, then gives place the same gap.
 */
#include "shared/widgets/anchored_layout.h"

#include <algorithm>

namespace qlm {

namespace {

double roomBelow(QSizeF overlay, QRectF anchor, double gap) {
  return overlay.height() - anchor.bottom() - gap - AnchoredLayout::kMargin;
}
double roomAbove(QRectF anchor, double gap) { return anchor.top() - gap - AnchoredLayout::kMargin; }

}  // namespace

QSizeF AnchoredLayout::maxSize(QSizeF overlay, QRectF anchor, double gap, bool mayCoverAnchor) {
  const double height = mayCoverAnchor
                            ? std::max(0.0, overlay.height() - 2 * kMargin)
                            : std::max({0.0, roomBelow(overlay, anchor, gap), roomAbove(anchor, gap)});
  return {std::max(0.0, overlay.width() - 2 * kMargin), height};
}

QRectF AnchoredLayout::place(QSizeF overlay, QRectF anchor, double gap, bool alignEnd, bool rtl,
                             QSizeF size) {
  const double w = size.width(), h = size.height();
  double x = alignEnd != rtl ? anchor.right() - w : anchor.left();
  // The inner max keeps the upper bound from dropping under kMargin, which std::clamp does not
  // allow.
  x = std::clamp(x, kMargin, std::max(kMargin, overlay.width() - w - kMargin));
  const double below = roomBelow(overlay, anchor, gap);
  // In a window 600 high, an anchor from 500 to 530 with gap 6 leaves 56 below and 486 above, so a
  // panel 200 high opens at y = 294.
  double y = h <= below || below >= roomAbove(anchor, gap) ? anchor.bottom() + gap : anchor.top() - gap - h;
  y = std::clamp(y, kMargin, std::max(kMargin, overlay.height() - h - kMargin));
  return {x, y, w, h};
}

}  // namespace qlm

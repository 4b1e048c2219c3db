/*
 * Limits a panel's offset from the window's centre, each axis on its own, and applies movements to
 * it.
 */
#include "features/equalizer/panel_shift.h"

#include <algorithm>

namespace qlm {

namespace {
constexpr double kEdgeGap = 12;
}

QPointF clampPanelShift(QPointF shift, QSizeF window, QSizeF panel) {
  // A window 1000 wide and a panel 400 wide give 300 - 12 = 288; the floor of 0 keeps std::clamp's
  // bounds in order when the panel is too large.
  const double limitX = std::max(0.0, (window.width() - panel.width()) / 2 - kEdgeGap);
  const double limitY = std::max(0.0, (window.height() - panel.height()) / 2 - kEdgeGap);
  return {std::clamp(shift.x(), -limitX, limitX), std::clamp(shift.y(), -limitY, limitY)};
}

QPointF movedPanelShift(QPointF shift, QPointF delta, QSizeF window, QSizeF panel) {
  // Clamping first makes a movement start from where the panel is after the window shrank, not
  // from a stale offset beyond the edge.
  return clampPanelShift(clampPanelShift(shift, window, panel) + delta, window, panel);
}

}  // namespace qlm

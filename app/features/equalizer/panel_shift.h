#pragma once
// Where the floating equalizer lies: its offset from the centre of the window, kept while the
// program runs (never stored), so the panel reopens where it was left. The offset is clamped to
// keep the panel 12 px inside every window edge, and it comes back inside when the window shrinks.

#include <QPointF>
#include <QSizeF>

#include "core/di/provider.h"
#include "core/utils/state_cell.h"

namespace qlm {

using PanelShiftCell = StateCell<QPointF>;

inline const Provider<PanelShiftCell> equalizerPanelShiftProvider{
    "equalizerPanelShiftProvider", [](ProviderContainer&) { return std::make_shared<PanelShiftCell>(); }};

/// `shift` clamped so that a panel of `panel` size, centred in `window` and moved by it, keeps
/// 12 px from every edge (a panel larger than that stays centred).
QPointF clampPanelShift(QPointF shift, QSizeF window, QSizeF panel);

/// The stored shift, clamped, plus `delta`, clamped again.
QPointF movedPanelShift(QPointF shift, QPointF delta, QSizeF window, QSizeF panel);

}  // namespace qlm

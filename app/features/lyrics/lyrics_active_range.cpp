/*
 * Recomputes the active range when the controller's state changes or the owner calls update(), and
 * signals only a different result.
 */
#include "features/lyrics/lyrics_active_range.h"

#include "features/lyrics/lyrics_controller.h"

namespace qlm {

LyricsActiveRange::LyricsActiveRange(LyricsController& controller, std::function<qint64()> positionMs)
    : controller_(controller), positionMs_(std::move(positionMs)) {
  connect(&controller_, &LyricsController::stateChanged, this, &LyricsActiveRange::update);
  update();
}

void LyricsActiveRange::update() {
  std::optional<LyricRange> next;
  // Any other panel leaves `next` empty, which clears the range. At 11900 ms the lookup uses 12.05
  // s.
  if (const LyricsShowing* showing = showingOf(controller_.state().panel); showing && showing->parsed.synced)
    next = showing->parsed.activeRange(double(positionMs_()) / 1000.0 + kLeadSec);
  if (next == range_) return;
  range_ = next;
  emit rangeChanged();
}

}  // namespace qlm

/*
 * Holds the crossfade length within its range on load and on change, and words it for display.
 */
#include "core/playback/crossfade_seconds.h"

#include <algorithm>

#include "core/l10n/tr.h"
#include "core/ui/background_task.h"
#include "core/utils/log_categories.h"

namespace qlm {
namespace {

// Clamps in 64 bits before narrowing, so a huge stored number becomes 12 instead of wrapping.
int clampSeconds(qint64 s) { return int(std::clamp<qint64>(s, 0, CrossfadeSeconds::kMaxSeconds)); }

}  // namespace

CrossfadeSeconds::CrossfadeSeconds(PreferenceStore& store)
    : store_(store), seconds_(clampSeconds(store.getInt(kKey).value_or(0))) {}

void CrossfadeSeconds::set(int seconds) {
  const int clamped = clampSeconds(seconds);
  // Saved even when the value is unchanged; only the signal depends on a change.
  runInBackground(store_.setInt(kKey, clamped), lcPrefs, QStringLiteral("save the crossfade"));
  if (clamped == seconds_) return;
  seconds_ = clamped;
  emit secondsChanged();
}

QString formatCrossfade(int seconds) {
  if (seconds <= 0) return qlm::tr("Off");
  return qlm::tr("%@ sec", {seconds});
}

}  // namespace qlm

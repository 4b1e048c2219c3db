/*
 * Keeps one numeric setting finite and in range, between the preference store, the writer and
 * change listeners.
 */
#include "core/playback/engine_setting.h"

#include <algorithm>
#include <cmath>

namespace qlm {

EngineSetting::EngineSetting(const Definition& definition, const PreferenceStore& store, PrefsWriter& writer)
    : definition_(definition), writer_(writer) {
  const double stored = store.getDouble(QString::fromLatin1(definition.key)).value_or(definition.fallback);
  value_ = std::isfinite(stored) ? std::clamp(stored, definition.min, definition.max) : definition.fallback;
}

double EngineSetting::keep(double value) {
  // `std::clamp` lets NaN through, so a non-finite value is replaced by the current one, which is
  // then queued again without a signal.
  const double kept = std::isfinite(value) ? std::clamp(value, definition_.min, definition_.max) : value_;
  const bool changed = kept != value_;
  value_ = kept;
  writer_.putDouble(QString::fromLatin1(definition_.key), value_);
  if (changed) emit this->changed();
  return value_;
}

}  // namespace qlm

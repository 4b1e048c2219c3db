/*
 * Holds one numeric setting within its spec's range: construction reads the stored value or the
 * fallback, and each keep writes the result back.
 */
#include "core/audio/engine_setting.h"

#include <algorithm>
#include <cmath>

namespace qlm {

EngineSetting::EngineSetting(const Spec& spec, const PreferenceStore& store, PrefsWriter& writer)
    : spec_(spec), writer_(writer) {
  const double stored = store.getDouble(QString::fromLatin1(spec.key)).value_or(spec.fallback);
  value_ = std::isfinite(stored) ? std::clamp(stored, spec.min, spec.max) : spec.fallback;
}

double EngineSetting::keep(double value) {
  // Clamping would let NaN through, so a non-finite value leaves the current one.
  const double kept = std::isfinite(value) ? std::clamp(value, spec_.min, spec_.max) : value_;
  const bool changed = kept != value_;
  value_ = kept;
  writer_.putDouble(QString::fromLatin1(spec_.key), value_);
  if (changed) emit this->changed();
  return value_;
}

}  // namespace qlm

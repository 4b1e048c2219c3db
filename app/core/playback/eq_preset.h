#pragma once
// EqPreset: a named equalizer curve. "p_0" is the custom curve (the state's own gains), "p_1" to
// "p_18" are the built-in presets, user presets are "p_" + title + "_" + a UUID and are stored as
// a JSON array in the preference "eq_user_presets_v1". Listed in the order of their timestamps:
// custom (0), the built-ins (1 to 18), then the user presets by their creation time.

#include <QList>
#include <QString>

#include "core/playback/eq_state.h"

namespace qlm {

struct EqPreset {
  enum Type { builtIn = 0, user = 1 };

  QString id;
  QString title;  ///< the stored English title; screens pass it through tr
  EqGains gains{};
  int type = builtIn;
  double timestamp = 0;

  /// The JSON text {"id", "title", "gains", "type", "timestamp"}, in this order.
  QString toJsonText() const;
  /// None when a field is missing or of another type, the gains are not ten finite numbers, the
  /// type is not a whole number or the timestamp not finite.
  static std::optional<EqPreset> fromJson(const QJsonValue& json);

  bool operator==(const EqPreset&) const = default;
};

/// The eighteen built-in presets, Flat first.
const QList<EqPreset>& builtInEqPresets();
/// The custom preset over `gains`.
EqPreset customEqPreset(const EqGains& gains);
/// Custom, the built-ins and `userPresets`, sorted by timestamp (ties keep this order).
QList<EqPreset> eqPresetsInDisplayOrder(const EqGains& customGains, const QList<EqPreset>& userPresets);

}  // namespace qlm

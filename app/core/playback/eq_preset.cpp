/*
 * Builds the fixed and custom equalizer curves, converts presets to and from JSON, and merges them
 * all into one list. Reading is strict, so a damaged entry yields no preset at all instead of a
 * half-filled one. The timestamp alone decides the order of the merged list.
 */
#include "core/playback/eq_preset.h"

#include <QJsonObject>
#include <algorithm>
#include <cmath>

#include "core/l10n/tr.h"

namespace qlm {
namespace {

// The number serves as both id and sort key: 4 gives "p_4" at timestamp 4. Selected ids are
// stored, so renumbering a preset would change what a saved selection means.
EqPreset builtIn(int number, const QString& title, EqGains gains) {
  return {QStringLiteral("p_%1").arg(number), title, gains, EqPreset::builtIn, double(number)};
}

}  // namespace

QString EqPreset::toJsonText() const {
  return orderedJsonText({{"id", id},
                          {"title", title},
                          {"gains", eqGainsToJson(gains)},
                          {"type", type},
                          {"timestamp", timestamp}});
}

std::optional<EqPreset> EqPreset::fromJson(const QJsonValue& json) {
  if (!json.isObject()) return std::nullopt;
  const QJsonObject o = json.toObject();
  const QJsonValue id = o.value("id"), title = o.value("title"), type = o.value("type"),
                   time = o.value("timestamp");
  // Gains are not held to the band range here; `engineBandGains` does that before they reach the
  // engines.
  const auto gains = eqGainsFromJson(o.value("gains"));
  if (!id.isString() || !title.isString() || !gains || !type.isDouble() || !time.isDouble())
    return std::nullopt;
  const double typeNumber = type.toDouble();
  // JSON numbers are doubles, so the type is checked before the cast: 2.5 is refused as not whole,
  // and the 1e9 bound keeps the value within an int.
  if (typeNumber != std::trunc(typeNumber) || std::abs(typeNumber) > 1e9 || !std::isfinite(time.toDouble()))
    return std::nullopt;
  return EqPreset{id.toString(), title.toString(), *gains, int(typeNumber), time.toDouble()};
}

const QList<EqPreset>& builtInEqPresets() {
  // Built on the first call and shared afterwards. Gains run from 32 Hz to 16 kHz, and number 1
  // must stay Flat because `kFlatPresetId` names "p_1".
  static const QList<EqPreset> presets{
      builtIn(1, QLM_TR_NOOP("Flat"), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
      builtIn(2, QLM_TR_NOOP("Acoustic"), {5.0, 4.9, 4.0, 1.0, 2.2, 1.8, 3.5, 4.1, 3.5, 2.2}),
      builtIn(3, QLM_TR_NOOP("Classical"), {4.8, 3.8, 3.0, 2.5, -1.5, -1.5, 0.0, 2.2, 3.2, 3.8}),
      builtIn(4, QLM_TR_NOOP("Dance"), {3.6, 6.6, 5.0, 0.0, 1.9, 3.7, 5.2, 4.5, 3.6, 0.0}),
      builtIn(5, QLM_TR_NOOP("Deep"), {4.9, 3.5, 1.8, 1.0, 2.8, 2.5, 1.5, -2.2, -3.5, -4.6}),
      builtIn(6, QLM_TR_NOOP("Electronic"), {4.2, 3.8, 1.2, 0.0, -2.2, 2.2, 0.9, 1.2, 4.0, 4.8}),
      builtIn(7, QLM_TR_NOOP("Hip-Hop"), {5.0, 4.2, 1.5, 3.0, -1.0, -1.0, 1.5, -0.5, 2.0, 3.0}),
      builtIn(8, QLM_TR_NOOP("Jazz"), {4.0, 3.0, 1.5, 2.2, -1.5, -1.5, 0.0, 1.5, 3.0, 3.8}),
      builtIn(9, QLM_TR_NOOP("Latin"), {4.5, 3.0, 0.0, 0.0, -1.5, -1.5, -1.5, 0.0, 3.0, 4.5}),
      builtIn(10, QLM_TR_NOOP("Loudness"), {6.0, 4.0, 0.0, 0.0, -2.0, 0.0, -1.0, -5.0, 5.0, 1.0}),
      builtIn(11, QLM_TR_NOOP("Lounge"), {-3.0, -1.5, -0.5, 1.5, 4.0, 2.5, 0.0, -1.5, 2.0, 1.0}),
      builtIn(12, QLM_TR_NOOP("Piano"), {3.0, 2.0, 0.0, 2.5, 3.0, 1.5, 3.5, 4.5, 3.0, 3.5}),
      builtIn(13, QLM_TR_NOOP("Pop"), {-1.5, -1.0, 0.0, 2.0, 4.0, 4.0, 2.0, 0.0, -1.0, -1.5}),
      builtIn(14, QLM_TR_NOOP("R&B"), {2.6, 6.9, 5.7, 1.3, -2.2, -1.5, 2.3, 2.7, 3.0, 3.8}),
      builtIn(15, QLM_TR_NOOP("Rock"), {5.0, 4.0, 3.0, 1.5, -0.5, -1.0, 0.5, 2.5, 3.5, 4.5}),
      builtIn(16, QLM_TR_NOOP("Small Speakers"), {5.5, 4.2, 3.5, 2.5, 1.2, 0.0, -1.2, -2.5, -3.5, -4.2}),
      builtIn(17, QLM_TR_NOOP("Spoken Word"), {-3.5, -0.5, 0.0, 0.7, 3.5, 4.6, 4.8, 4.3, 2.5, 0.0}),
      builtIn(18, QLM_TR_NOOP("Vocal Booster"), {-1.5, -3.0, -3.0, 1.5, 3.8, 3.8, 3.0, 1.5, 0.0, -1.5}),
  };
  return presets;
}

EqPreset customEqPreset(const EqGains& gains) {
  return {kCustomPresetId, QLM_TR_NOOP("Custom"), gains, EqPreset::builtIn, 0};
}

QList<EqPreset> eqPresetsInDisplayOrder(const EqGains& customGains, const QList<EqPreset>& userPresets) {
  QList<EqPreset> all{customEqPreset(customGains)};
  all << builtInEqPresets() << userPresets;
  // User presets with equal timestamps keep their stored order. The comparison needs timestamps
  // that are not NaN, which `fromJson` ensures for the presets it reads.
  std::stable_sort(all.begin(), all.end(),
                   [](const EqPreset& a, const EqPreset& b) { return a.timestamp < b.timestamp; });
  return all;
}

}  // namespace qlm

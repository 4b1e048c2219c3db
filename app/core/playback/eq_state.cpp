/*
 * Converts the equalizer state to JSON text and back. Reading goes from text to object to checked
 * fields; one wrong field rejects the whole state, and the text reader then falls back to the
 * initial one. Writing uses a helper that presets share, which fixes the order of the fields.
 */
#include "core/playback/eq_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace qlm {
namespace {

std::optional<double> finiteNumber(const QJsonValue& v) {
  if (!v.isDouble() || !std::isfinite(v.toDouble())) return std::nullopt;
  return v.toDouble();
}

}  // namespace

std::optional<EqGains> eqGainsFromJson(const QJsonValue& value) {
  if (!value.isArray()) return std::nullopt;
  const QJsonArray array = value.toArray();
  // A shorter or longer curve is refused, not padded or cut.
  if (array.size() != kEqBandCount) return std::nullopt;
  EqGains gains{};
  for (int i = 0; i < kEqBandCount; ++i) {
    const auto gain = finiteNumber(array[i]);
    if (!gain) return std::nullopt;
    gains[i] = *gain;
  }
  return gains;
}

QJsonArray eqGainsToJson(const EqGains& gains) {
  QJsonArray array;
  for (double g : gains) array.append(g);
  return array;
}

QString EqState::toJsonText() const {
  return orderedJsonText({{"isOn", isOn},
                          {"presetId", presetId},
                          {"preamp", preamp},
                          {"bass", bass},
                          {"treble", treble},
                          {"customGains", eqGainsToJson(customGains)}});
}

QString orderedJsonText(std::initializer_list<std::pair<const char*, QJsonValue>> fields) {
  // QJsonObject sorts its keys; the stored texts keep their documented order.
  const auto encoded = [](const QJsonValue& v) {
    // QJsonDocument takes only arrays and objects at the top level, so a value is wrapped in an
    // array and the brackets are cut off: true becomes [true], then true.
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
  };
  QStringList parts;
  for (const auto& [key, value] : fields) parts << encoded(QString::fromLatin1(key)) + ':' + encoded(value);
  return '{' + parts.join(',') + '}';
}

std::optional<EqState> EqState::fromJson(const QJsonObject& json) {
  const QJsonValue on = json.value("isOn"), id = json.value("presetId");
  const auto preamp = finiteNumber(json.value("preamp"));
  const auto bass = finiteNumber(json.value("bass"));
  const auto treble = finiteNumber(json.value("treble"));
  const auto gains = eqGainsFromJson(json.value("customGains"));
  // The preset id only has to be a string; `presetById` deals with one that matches no preset.
  if (!on.isBool() || !id.isString() || !preamp || !bass || !treble || !gains) return std::nullopt;
  EqState state;
  state.isOn = on.toBool();
  state.presetId = id.toString();
  // Out-of-range numbers are repaired, not refused: a stored preamp of 15 becomes 10.
  state.preamp = std::clamp(*preamp, -kEqPreampLimit, kEqPreampLimit);
  state.bass = std::clamp(*bass, -kEqBoostLimit, kEqBoostLimit);
  state.treble = std::clamp(*treble, -kEqBoostLimit, kEqBoostLimit);
  for (int i = 0; i < kEqBandCount; ++i)
    state.customGains[i] = std::clamp((*gains)[i], -kEqBandLimit, kEqBandLimit);
  return state;
}

EqState EqState::fromJsonText(const QString& text) {
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  // Text that does not parse gives a null document, not an exception, and ends here too.
  if (!doc.isObject()) return initial();
  return fromJson(doc.object()).value_or(initial());
}

}  // namespace qlm

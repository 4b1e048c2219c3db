#pragma once
// EqState: the equalizer as the user set it, a value that the controller replaces whole. Ten bands
// from 32 Hz to 16 kHz, a preamp, a bass and a treble boost, the selected preset and the custom
// curve. Stored as the JSON text of the preference "eq_state_v1".

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

namespace qlm {

inline constexpr int kEqBandCount = 10;
/// The bands' centre frequencies in hertz, lowest first.
inline constexpr std::array<int, kEqBandCount> kEqBandFrequencies{32,   64,   125,  250,  500,
                                                                  1000, 2000, 4000, 8000, 16000};
using EqGains = std::array<double, kEqBandCount>;

/// The ranges the controller keeps each field in.
inline constexpr double kEqPreampLimit = 10;  // dB, either way
inline constexpr double kEqBoostLimit = 30;   // bass and treble amounts, either way
inline constexpr double kEqBandLimit = 12;    // dB, either way

inline const QString kCustomPresetId = QStringLiteral("p_0");
inline const QString kFlatPresetId = QStringLiteral("p_1");

struct EqState {
  bool isOn = false;
  QString presetId = kFlatPresetId;
  double preamp = 0;
  double bass = 0;
  double treble = 0;
  EqGains customGains{};

  /// Off, Flat, no preamp or boosts, a flat custom curve.
  static EqState initial() { return {}; }

  /// The JSON text {"isOn", "presetId", "preamp", "bass", "treble", "customGains"}, in this order.
  QString toJsonText() const;
  /// None when a field is missing or of another type, a number is not finite, or the curve does
  /// not hold exactly ten gains. Values outside their ranges are brought into them.
  static std::optional<EqState> fromJson(const QJsonObject& json);
  /// The stored text's state, or `initial` when it cannot be read.
  static EqState fromJsonText(const QString& text);

  bool operator==(const EqState&) const = default;
};

/// Reads a JSON array of exactly ten finite numbers; none otherwise.
std::optional<EqGains> eqGainsFromJson(const QJsonValue& value);
QJsonArray eqGainsToJson(const EqGains& gains);
/// A compact JSON object text with its fields in the given order.
QString orderedJsonText(std::initializer_list<std::pair<const char*, QJsonValue>> fields);

}  // namespace qlm

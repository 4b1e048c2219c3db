#pragma once
// Reading records from JSON, with one rule for every field of every record that JSON carries
// (the library's own records, the lists inside backups):
//
// - text: a non-empty string. Anything else, the empty string included, is absent and takes the
//   field's default; a record's identifying texts must be present (hasTexts).
// - integer: a JSON number, rounded to the nearest whole number with halves away from zero (1.5
//   is 2, -1.5 is -2, 0.4 is 0). A number whose rounded value lies outside the field's range
//   takes the field's default, and so does anything that is not a number (the text "7", true,
//   null). The range defaults to every whole number a double holds within 64 bits.
// - real: a JSON number inside the field's range (by default any finite number); anything else
//   takes the field's default.
// - flag: true or false; anything else (1, "true") takes the field's default.
//
// Pure functions; any thread.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <initializer_list>
#include <limits>

namespace qlm::record_json {

/// The values a numeric field may hold, bounds included.
struct Range {
  double lowest, highest;
};
/// Every whole number that a double holds and a qint64 can take: up to the last double below 2^63.
inline constexpr Range kAnyInteger{-9223372036854775808.0, 9223372036854774784.0};
inline constexpr Range kAnyReal{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()};

QString text(const QJsonValue& value, const QString& fallback = {});
qint64 integer(const QJsonValue& value, Range range = kAnyInteger, qint64 fallback = 0);
double real(const QJsonValue& value, Range range = kAnyReal, double fallback = 0);
bool flag(const QJsonValue& value, bool fallback = false);

/// True when every key names a text (a non-empty string) in `object`.
bool hasTexts(const QJsonObject& object, std::initializer_list<const char*> keys);

/// Sets `field` from `object`'s value under `key`; a value the rule refuses leaves it as it is.
inline void read(const QJsonObject& object, const char* key, QString& field) {
  field = text(object.value(QLatin1String(key)), field);
}
inline void read(const QJsonObject& object, const char* key, qint64& field) {
  field = integer(object.value(QLatin1String(key)), kAnyInteger, field);
}
inline void read(const QJsonObject& object, const char* key, double& field) {
  field = real(object.value(QLatin1String(key)), kAnyReal, field);
}
inline void read(const QJsonObject& object, const char* key, bool& field) {
  field = flag(object.value(QLatin1String(key)), field);
}

}  // namespace qlm::record_json

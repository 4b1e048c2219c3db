/*
 * Checks the JSON type first and the value next, returning the caller's fallback as soon as one
 * test fails, so a bad field is never reported as an error.
 */
#include "core/db/record_json.h"

#include <cmath>

namespace qlm::record_json {

QString text(const QJsonValue& value, const QString& fallback) {
  if (!value.isString()) return fallback;
  QString string = value.toString();
  return string.isEmpty() ? fallback : string;
}

qint64 integer(const QJsonValue& value, Range range, qint64 fallback) {
  if (!value.isDouble()) return fallback;
  const double number = value.toDouble();
  const double rounded = std::round(number);  // NaN fails every comparison below
  // The range applies after rounding: for 0 to 2, 2.4 becomes 2 and is kept, while 2.5 becomes 3
  // and gives the fallback.
  if (!(rounded >= range.lowest && rounded <= range.highest)) return fallback;
  // A caller's range may be wider than 64 bits; this keeps the conversion to qint64 below within
  // what the type can hold.
  if (!(rounded >= kAnyInteger.lowest && rounded <= kAnyInteger.highest)) return fallback;
  // A whole number keeps the digits that JSON held beyond a double's.
  return number == rounded ? value.toInteger(qint64(rounded)) : qint64(rounded);
}

double real(const QJsonValue& value, Range range, double fallback) {
  if (!value.isDouble()) return fallback;
  const double number = value.toDouble();
  return number >= range.lowest && number <= range.highest ? number : fallback;
}

bool flag(const QJsonValue& value, bool fallback) { return value.isBool() ? value.toBool() : fallback; }

bool hasTexts(const QJsonObject& object, std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    if (text(object.value(QLatin1String(key))).isEmpty()) return false;
  return true;
}

}  // namespace qlm::record_json

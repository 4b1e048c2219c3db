#include "core/db/record_json.h"

#include <cmath>

namespace qlm::record_json {

bool hasTexts(const QJsonObject& object, std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    if (!object.value(QLatin1String(key)).isString()) return false;
  return true;
}

QString text(const QJsonObject& object, const char* key, const QString& fallback) {
  const QJsonValue value = object.value(QLatin1String(key));
  return value.isString() ? value.toString() : fallback;
}

qint64 integer(const QJsonObject& object, const char* key, qint64 fallback) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (!value.isDouble()) return fallback;
  const double number = value.toDouble();
  // Whole numbers beyond 2^53 lose precision in JSON anyway; anything not finite is no integer.
  return std::isfinite(number) ? value.toInteger(qint64(number)) : fallback;
}

double real(const QJsonObject& object, const char* key, double fallback) {
  const QJsonValue value = object.value(QLatin1String(key));
  return value.isDouble() ? value.toDouble() : fallback;
}

bool flag(const QJsonObject& object, const char* key, bool fallback) {
  const QJsonValue value = object.value(QLatin1String(key));
  return value.isBool() ? value.toBool() : fallback;
}

}  // namespace qlm::record_json

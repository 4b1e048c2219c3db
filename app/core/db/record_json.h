#pragma once
// Reading records from JSON objects keyed by property name: absent or mistyped values take the
// record's default, and the identifying texts must be present.

#include <QJsonObject>
#include <QString>
#include <initializer_list>

namespace qlm::record_json {

/// True when every key names a text value in `object`.
bool hasTexts(const QJsonObject& object, std::initializer_list<const char*> keys);

QString text(const QJsonObject& object, const char* key, const QString& fallback = {});
qint64 integer(const QJsonObject& object, const char* key, qint64 fallback = 0);
double real(const QJsonObject& object, const char* key, double fallback = 0);
bool flag(const QJsonObject& object, const char* key, bool fallback = false);

/// Sets `field` from `object`'s value under `key`; an absent or mistyped value leaves it as it is.
inline void read(const QJsonObject& object, const char* key, QString& field) {
  field = text(object, key, field);
}
inline void read(const QJsonObject& object, const char* key, qint64& field) {
  field = integer(object, key, field);
}
inline void read(const QJsonObject& object, const char* key, double& field) {
  field = real(object, key, field);
}
inline void read(const QJsonObject& object, const char* key, bool& field) {
  field = flag(object, key, field);
}

}  // namespace qlm::record_json

/*
 * Stores a double in a row's float column once the row, the column and the column's declared type
 * have all been checked. The column is looked up in the row's own table on each call, so nothing
 * about the schema is kept between calls. A call refused by these checks throws before the write
 * and leaves the row as it was.
 */
#include "features/backup/phone_library/realm_float.h"

#include <cmath>
#include <limits>

namespace qlm {

namespace {

const char* baseTypeName(realm_property_type_e type) {
  switch (type) {
    case RLM_PROPERTY_TYPE_INT:
      return "int";
    case RLM_PROPERTY_TYPE_BOOL:
      return "bool";
    case RLM_PROPERTY_TYPE_STRING:
      return "string";
    case RLM_PROPERTY_TYPE_BINARY:
      return "data";
    case RLM_PROPERTY_TYPE_MIXED:
      return "mixed";
    case RLM_PROPERTY_TYPE_TIMESTAMP:
      return "date";
    case RLM_PROPERTY_TYPE_FLOAT:
      return "float";
    case RLM_PROPERTY_TYPE_DOUBLE:
      return "double";
    case RLM_PROPERTY_TYPE_DECIMAL128:
      return "decimal";
    case RLM_PROPERTY_TYPE_OBJECT:
      return "object";
    case RLM_PROPERTY_TYPE_LINKING_OBJECTS:
      return "linking objects";
    case RLM_PROPERTY_TYPE_OBJECT_ID:
      return "object id";
    case RLM_PROPERTY_TYPE_UUID:
      return "uuid";
  }
  // Reached by a type the switch does not list, so an error message can still be built for it.
  return "unknown";
}

// The test uses the absolute value, so 1e39 and -1e39 both become 0, the float limit being about
// 3.4e38.
float storableFloat(double value) {
  // Narrowing a double beyond the float range is undefined; such a value is as unusable as infinity.
  if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return 0.0f;
  // In range by now, so the cast only rounds: 0.1 becomes about 0.100000001.
  return static_cast<float>(value);
}

}  // namespace

QString realmTypeName(const RealmColumn& column) {
  // Asked before the collection type, which would otherwise name a linking-objects column that is
  // marked as a list "array".
  if (column.type == RLM_PROPERTY_TYPE_LINKING_OBJECTS) return QStringLiteral("linking objects");
  switch (column.collection) {
    case RLM_COLLECTION_TYPE_LIST:
      return QStringLiteral("array");
    case RLM_COLLECTION_TYPE_SET:
      return QStringLiteral("set");
    case RLM_COLLECTION_TYPE_DICTIONARY:
      return QStringLiteral("dictionary");
    case RLM_COLLECTION_TYPE_NONE:
      break;
  }
  return QString::fromLatin1(baseTypeName(column.type));
}

void setRealmFloat(const RealmRow& row, const QString& column, double value) {
  // The object holds its file: once that is closed the object is invalid, and `row.realm` is not used.
  if (!row.object || !realm_object_is_valid(row.object.get()) || !row.realm)
    throw RealmError(QStringLiteral("setRealmFloat needs a row that is in a Realm"));
  const realm_class_key_t table = realm_object_get_table(row.object.get());
  bool found = false;
  realm_property_info_t property{};
  // The temporary from toUtf8() lives until the call ends, so the pointer stays valid. A missing
  // column is reported through `found`, hence the separate test below.
  realmCheck(realm_find_property(row.realm, table, column.toUtf8().constData(), &found, &property));
  if (!found) throw RealmError(QStringLiteral("'%1' is not a column of this table").arg(column));
  const RealmColumn described{property.key, property.type, property.collection_type};
  // Both parts are needed: a list of floats also has the type FLOAT, and is refused here as an
  // "array".
  if (property.type != RLM_PROPERTY_TYPE_FLOAT || property.collection_type != RLM_COLLECTION_TYPE_NONE)
    throw RealmError(
        QStringLiteral("'%1' is a %2 column, not a float one").arg(column, realmTypeName(described)));

  realm_value_t native{};
  native.type = RLM_TYPE_FLOAT;
  native.fnum = storableFloat(value);
  realmCheck(realm_set_value(row.object.get(), property.key, native, false));
}

}  // namespace qlm

#include "core/net/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qlm {

QByteArray compactJson(const QJsonValue& value) {
  // QJsonDocument writes only arrays and objects: write a one-element array and unwrap it.
  const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2);
}

OrderedJson& OrderedJson::add(QStringView key, const QJsonValue& value) {
  return addJson(key, compactJson(value));
}

OrderedJson& OrderedJson::addJson(QStringView key, const QByteArray& json) {
  if (!body_.isEmpty()) body_ += ',';
  body_ += compactJson(key.toString()) + ':' + json;
  return *this;
}

}  // namespace qlm

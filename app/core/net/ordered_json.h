#pragma once
// JSON objects written with their keys in a fixed order. QJsonObject sorts its keys, but a
// protocol may fix the order in which a peer sees them. Values are written compactly, with the
// same escaping as QJsonDocument.

#include <QByteArray>
#include <QJsonValue>
#include <QStringView>

namespace qlm {

class OrderedJson {
 public:
  OrderedJson& add(QStringView key, const QJsonValue& value);
  /// Adds a value that is JSON text already (a nested object or array).
  OrderedJson& addJson(QStringView key, const QByteArray& json);
  /// The object, "{...}".
  QByteArray bytes() const { return "{" + body_ + "}"; }

 private:
  QByteArray body_;
};

/// One value as compact JSON text.
QByteArray compactJson(const QJsonValue& value);

}  // namespace qlm

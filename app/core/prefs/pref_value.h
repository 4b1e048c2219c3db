#pragma once
// One preference value. The store keeps each value's type: a real stays a real (83.0 reads back as
// a real), an integer as an integer.

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

namespace qlm {

using PrefValue = std::variant<QString, qint64, double, bool, QStringList>;

/// The value as stored in the preference file: a one-member object naming the type,
/// {"text": "dark"}, {"int": 3}, {"real": 83.0}, {"bool": true} or {"texts": ["a", "b"]}.
QJsonValue encodePrefValue(const PrefValue& value);
/// The value of an encoded entry; none when the entry is not one of the five forms.
std::optional<PrefValue> decodePrefValue(const QJsonValue& entry);

}  // namespace qlm

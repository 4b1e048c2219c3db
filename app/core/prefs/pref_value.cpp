/*
 * Converts between a preference value and a JSON object whose single key names the value's type.
 * Encoding picks the key by the type the variant holds; decoding reads the key back and checks
 * that the JSON beneath it fits. The key tells a whole real from an integer, as JSON has one
 * number type.
 */
#include "core/prefs/pref_value.h"

#include <QJsonArray>
#include <QJsonObject>

namespace qlm {

namespace {

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// One item that is not a string refuses the whole list, so a damaged list does not come back
// shortened; an empty array gives an empty list.
std::optional<PrefValue> decodeTexts(const QJsonValue& v) {
  if (!v.isArray()) return std::nullopt;
  QStringList texts;
  for (const QJsonValue& item : v.toArray()) {
    if (!item.isString()) return std::nullopt;
    texts.append(item.toString());
  }
  return texts;
}

}  // namespace

QJsonValue encodePrefValue(const PrefValue& value) {
  return std::visit(Overloaded{
                        [](const QString& s) {
                          return QJsonObject{{"text", s}};
                        },
                        [](qint64 i) {
                          return QJsonObject{{"int", QJsonValue(i)}};
                        },
                        [](double d) {
                          return QJsonObject{{"real", d}};
                        },
                        [](bool b) {
                          return QJsonObject{{"bool", b}};
                        },
                        [](const QStringList& l) {
                          return QJsonObject{{"texts", QJsonArray::fromStringList(l)}};
                        },
                    },
                    value);
}

std::optional<PrefValue> decodePrefValue(const QJsonValue& entry) {
  const QJsonObject o = entry.toObject();
  // An entry that is no object becomes an empty one above, so this refuses it too.
  if (o.size() != 1) return std::nullopt;
  const QString type = o.begin().key();
  const QJsonValue v = o.begin().value();
  if (type == QLatin1String("text") && v.isString()) return v.toString();
  // isDouble holds for any JSON number; the variant's type shows whether it is held as an integer,
  // so 3.5 is refused here.
  if (type == QLatin1String("int") && v.isDouble() && v.toVariant().typeId() == QMetaType::LongLong)
    return v.toInteger();
  if (type == QLatin1String("real") && v.isDouble()) return v.toDouble();
  if (type == QLatin1String("bool") && v.isBool()) return v.toBool();
  if (type == QLatin1String("texts")) return decodeTexts(v);
  return std::nullopt;
}

}  // namespace qlm

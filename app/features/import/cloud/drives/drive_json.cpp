/*
 * Turns the drives' JSON answers into plain values and listing entries, and encodes the queries
 * and paths sent back to them, keeping no state between calls.
 */
#include "features/import/cloud/drives/drive_json.h"

#include <QUrl>
#include <cmath>

#include "core/audio/audio_file_types.h"
#include "core/audio/audio_player_service.h"
#include "features/import/cloud/cloud_errors.h"

namespace qlm {

void keepListed(QList<CloudEntry>& listed, CloudEntry entry) {
  if (entry.id.isEmpty() || entry.name.isEmpty()) return;
  if (!entry.isFolder && !isAudioFile(entry.name)) return;
  listed.append(std::move(entry));
}

QString jsonText(const QJsonObject& json, const QString& key) {
  const QJsonValue v = json.value(key);
  if (v.isUndefined() || v.isNull()) return {};
  if (!v.isString()) throw CloudFormatError(("\"" + key + "\" is not a text").toStdString());
  return v.toString();
}

QString jsonStringOrEmpty(const QJsonObject& json, const QString& key) {
  const QJsonValue v = json.value(key);
  return v.isString() ? v.toString() : QString();
}

qint64 jsonSize(const QJsonValue& value) {
  if (value.isDouble()) {
    const double d = value.toDouble();
    // Casting NaN or infinity to an integer is undefined, so these become 0; 1536.9 gives 1536.
    return std::isfinite(d) ? static_cast<qint64>(std::trunc(d)) : 0;
  }
  if (value.isString()) return value.toString().trimmed().toLongLong();  // 0 when it does not parse
  return 0;
}

QList<QJsonObject> jsonItems(const QJsonObject& json, const QString& key) {
  QList<QJsonObject> items;
  // toArray() gives an empty array for a missing or differently typed value, so the loop needs no
  // check before it.
  for (const QJsonValue& v : json.value(key).toArray()) {
    if (v.isObject()) items.append(v.toObject());
  }
  return items;
}

QString formEncode(const QList<QPair<QString, QString>>& params) {
  auto encode = [](const QString& text) {
    // Spaces are left out of the percent-encoding so that the next step can turn them into "+". A
    // real plus sign is "%2B" by then and cannot be confused with one: "a b+c" gives "a+b%2Bc".
    QByteArray bytes = QUrl::toPercentEncoding(text, " ");
    bytes.replace(' ', '+');
    return QString::fromLatin1(bytes);
  };
  QStringList parts;
  for (const auto& [name, value] : params) parts.append(encode(name) + '=' + encode(value));
  return parts.join('&');
}

// A slash inside an id becomes "%2F" and so stays within one path segment.
QString pathComponent(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id, "!*'()")); }

}  // namespace qlm

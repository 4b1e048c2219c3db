/*
 * Writes a record as JSON text piece by piece and reads it back through Qt's parser. Building the
 * text by hand fixes the order of the keys, which QJsonObject would sort. Reading checks the
 * bytes, parses them and passes the object to a Reader, which notes a value of the wrong type in
 * one shared flag and carries on; the flag is tested once, after the last field.
 */
#include "core/lyrics/stored_lyrics_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>
#include <cmath>

namespace qlm {
namespace {

constexpr double kLargestWholeDouble = 9007199254740992.0;  // 2^53

QByteArray jsonString(const QString& text) {
  // Qt's writer does the escaping; the array around the value is cut off again.
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  // Compact output has no spaces or line end, so `["a"]` loses just its two brackets and leaves
  // `"a"`.
  return array.mid(1, array.size() - 2);
}

QByteArray utcStamp(const QDateTime& time) {
  // An invalid time is written as 1970-01-01T00:00:00Z, the same moment timeOf falls back to when
  // reading.
  const QDateTime utc = (time.isValid() ? time : QDateTime::fromSecsSinceEpoch(0)).toUTC();
  return utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toLatin1();
}

/// A JSON value read by the record's rules: absent and null give the default, a value of another
/// type spoils the whole record.
struct Reader {
  // Held by reference: the object must outlive the Reader.
  const QJsonObject& object;
  bool spoiled = false;

  QJsonValue present(const char* key) const {
    const QJsonValue v = object.value(QLatin1String(key));
    return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
  }
  // Takes the object as a parameter because the nested search details are read through it too, and
  // spoil the same record.
  std::optional<QString> text(const QJsonObject& in, const char* key) {
    const QJsonValue v = in.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isString()) spoiled = true;
    return v.toString();
  }
  bool flag(const char* key) {
    const QJsonValue v = present(key);
    if (v.isNull()) return false;
    if (!v.isBool()) spoiled = true;
    return v.toBool();
  }
  std::optional<qint64> whole(const char* key) {
    const QJsonValue v = present(key);
    if (v.isNull()) return std::nullopt;
    // Cuts toward zero: 1.9 gives 1 and -1.9 gives -1.
    const double n = std::trunc(v.toDouble());
    if (!v.isDouble() || !std::isfinite(n) || std::fabs(n) > kLargestWholeDouble) {
      spoiled = true;
      return std::nullopt;
    }
    return static_cast<qint64>(n);
  }
};

QDateTime timeOf(const std::optional<QString>& stamp) {
  QDateTime time;
  if (stamp) time = QDateTime::fromString(*stamp, Qt::ISODateWithMs);
  return time.isValid() ? time : QDateTime::fromSecsSinceEpoch(0);
}

}  // namespace

QByteArray encodeStoredLyrics(const StoredLyrics& r) {
  QByteArray out = "{\"version\":1,\"source\":" + jsonString(lyricsSourceName(r.source));
  if (r.text) out += ",\"text\":" + jsonString(*r.text);
  out += QByteArray(",\"isInstrumental\":") + (r.isInstrumental ? "true" : "false");
  out += QByteArray(",\"isDismissed\":") + (r.isDismissed ? "true" : "false");
  if (r.lrclibId) out += ",\"lrclibId\":" + QByteArray::number(*r.lrclibId);
  if (r.searchDetails) {
    out += ",\"searchDetails\":{\"title\":" + jsonString(r.searchDetails->title);
    if (r.searchDetails->artist) out += ",\"artist\":" + jsonString(*r.searchDetails->artist);
    out += '}';
  }
  out += ",\"offsetMs\":" + QByteArray::number(r.offsetMs);
  // The stamp goes in without jsonString, as its format yields nothing that needs escaping.
  out += ",\"updatedAt\":\"" + utcStamp(r.updatedAt) + "\"}";
  return out;
}

std::optional<StoredLyrics> storedLyricsFromJson(const QJsonObject& object) {
  Reader read{object};
  StoredLyrics r;
  const QJsonValue source = object.value(QLatin1String("source"));
  // Read without the Reader: a source that is no string becomes an empty name, matches none and
  // ends as user, without spoiling the record.
  r.source = lyricsSourceNamed(source.toString()).value_or(LyricsSource::user);
  r.text = read.text(object, "text");
  r.isInstrumental = read.flag("isInstrumental");
  r.isDismissed = read.flag("isDismissed");
  r.lrclibId = read.whole("lrclibId");
  if (const QJsonValue details = object.value(QLatin1String("searchDetails")); details.isObject()) {
    const QJsonObject d = details.toObject();
    r.searchDetails = LyricsSearchDetails{read.text(d, "title").value_or(QString()), read.text(d, "artist")};
  }
  r.offsetMs = read.whole("offsetMs").value_or(0);
  r.updatedAt = timeOf(read.text(object, "updatedAt"));
  if (read.spoiled) return std::nullopt;
  return r;
}

std::optional<StoredLyrics> decodeStoredLyrics(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end of the bytes an error, instead of keeping it for
  // a next call.
  auto utf8 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  [[maybe_unused]] const QString text = utf8(bytes);  // decoded only to check the bytes
  if (utf8.hasError()) return std::nullopt;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return storedLyricsFromJson(document.object());
}

}  // namespace qlm

/*
 * Turns JSON answers into records strictly: tryFromJson checks the id, then reads the other keys
 * through one Fields value, whose flag collects type mismatches and is tested once at the end. The
 * text queries count lyrics that are blank after trimming as absent, and bestText and isUsable
 * build on them.
 */
#include "core/lyrics/lrclib_record.h"

#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

#include "core/lyrics/lyrics_text.h"

namespace qlm {
namespace {

bool hasWords(const std::optional<QString>& text) { return text && !lyrics_text::trimmed(*text).isEmpty(); }

/// Reads keys by their documented type; absent and null give none, another type spoils the record.
struct Fields {
  // Only a reference, so the object must outlive this reader; tryFromJson keeps it in a local.
  const QJsonObject& object;
  bool spoiled = false;

  QJsonValue at(const char* key) const { return object.value(QLatin1String(key)); }
  static bool absent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

  std::optional<QString> text(const char* key) {
    const QJsonValue v = at(key);
    if (absent(v)) return std::nullopt;
    // Once set, the flag stays set: a later well-typed key cannot clear it.
    spoiled = spoiled || !v.isString();
    return v.toString();
  }
  std::optional<double> number(const char* key) {
    const QJsonValue v = at(key);
    if (absent(v)) return std::nullopt;
    spoiled = spoiled || !v.isDouble();
    return v.toDouble();
  }
  bool flag(const char* key) {
    const QJsonValue v = at(key);
    if (absent(v)) return false;
    spoiled = spoiled || !v.isBool();
    return v.toBool();
  }
};

}  // namespace

bool LrclibRecord::hasPlain() const { return hasWords(plainLyrics); }
bool LrclibRecord::hasSynced() const { return hasWords(syncedLyrics); }

std::optional<QString> LrclibRecord::bestText() const {
  if (hasSynced()) return syncedLyrics;
  if (hasPlain()) return plainLyrics;
  return std::nullopt;
}

// An instrumental record is usable without text, so bestText can still give none here.
bool LrclibRecord::isUsable() const { return hasSynced() || hasPlain() || instrumental; }

std::optional<LrclibRecord> LrclibRecord::tryFromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const QJsonValue id = object.value(QLatin1String("id"));
  // Fractions are cut, so 12.7 becomes 12. A value that is no number reads as 0, hence the
  // isDouble check below.
  const double wholeId = std::trunc(id.toDouble());
  // Up to 2^53 a double holds every whole number exactly; the bound also keeps the cast to qint64
  // in range.
  if (!id.isDouble() || !std::isfinite(wholeId) || std::fabs(wholeId) > 9007199254740992.0)
    return std::nullopt;
  Fields f{object};
  LrclibRecord r;
  r.id = static_cast<qint64>(wholeId);
  r.trackName = f.text("trackName");
  r.artistName = f.text("artistName");
  r.albumName = f.text("albumName");
  r.duration = f.number("duration");
  r.instrumental = f.flag("instrumental");
  r.plainLyrics = f.text("plainLyrics");
  r.syncedLyrics = f.text("syncedLyrics");
  if (f.spoiled) return std::nullopt;
  return r;
}

QList<LrclibRecord> LrclibRecord::listFromJson(const QJsonValue& value) {
  QList<LrclibRecord> records;
  for (const QJsonValue& element : value.toArray())
    if (auto record = tryFromJson(element)) records.append(std::move(*record));
  return records;
}

}  // namespace qlm

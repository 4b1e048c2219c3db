#pragma once
// The JSON form of a lyrics record, as record files and backup archives carry it: one compact
// object, UTF-8 without byte-order mark, keys in the order "version", "source", "text",
// "isInstrumental", "isDismissed", "lrclibId", "searchDetails", "offsetMs", "updatedAt".
// Pure functions; any thread.

#include <QByteArray>
#include <QJsonObject>
#include <optional>

#include "core/lyrics/stored_lyrics.h"

namespace qlm {

/// The record file's bytes; optional keys are left out when absent, "updatedAt" is written in UTC
/// to the second ("2024-03-07T18:04:09Z").
QByteArray encodeStoredLyrics(const StoredLyrics& record);

/// The record of a decoded JSON object. Lenient where old files may differ (missing keys and nulls
/// take their defaults, an unknown source is "user", a "searchDetails" that is no object is
/// ignored, fractions are cut), but a key holding a value of the wrong type (a number for the
/// text, a text for a flag) makes the whole object no record, as does a number that no whole
/// millisecond or id can hold.
std::optional<StoredLyrics> storedLyricsFromJson(const QJsonObject& object);

/// The record in a file's bytes: strict UTF-8, JSON, an object, then the rules above.
std::optional<StoredLyrics> decodeStoredLyrics(const QByteArray& bytes);

}  // namespace qlm

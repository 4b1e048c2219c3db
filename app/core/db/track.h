#pragma once
// The library's track record: one audio file of the library. A plain value; the track repository
// and the import write it, every track list reads it. Times are whole Unix seconds, `durationMs`
// milliseconds, `lastPlayedProgress` seconds. `filePath` is a stored path: "/songs/<name>" names a
// file in the song folder, anything else is an absolute path outside it.

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>

namespace qlm {

// Every field of the track record, once, in column order: name, C++ type, initial value, column
// kind, column default (SQL) and whether the column is indexed. The struct's members and
// properties below, the table's columns (schema.cpp), the SQL of track_queries and the JSON form
// all come from this list, so a new field is one line here (and an upgrade step for the file).
#define QLM_TRACK_FIELDS(X)                                                                \
  X(id, QString, , Text, "''", false)      /* UUID v4 text, primary key */                 \
  X(filePath, QString, , Text, "''", true) /* stored path */                               \
  X(title, QString, QStringLiteral("Unknown"), Text, "'Unknown'", false)                   \
  X(artist, QString, QStringLiteral("Unknown"), Text, "'Unknown'", false)                  \
  X(album, QString, QStringLiteral("Unknown"), Text, "'Unknown'", false)                   \
  X(genre, QString, QStringLiteral("Unknown"), Text, "'Unknown'", false)                   \
  X(trackNumber, qint64, 0, Integer, "0", false) /* 0 = none */                            \
  X(durationMs, qint64, 0, Integer, "0", false)  /* 0 = not measured yet */                \
  X(sizeBytes, qint64, 0, Integer, "0", false)                                             \
  X(modifiedAt, qint64, 0, Integer, "0", false)                                            \
  X(addedAt, qint64, 0, Integer, "0", true)                                                \
  X(lastPlayedAt, qint64, 0, Integer, "0", true)       /* 0 = never */                     \
  X(lastPlayedProgress, double, 0, Real, "0.0", false) /* seconds */                       \
  X(playCount, qint64, 0, Integer, "0", true)                                              \
  X(isFavorite, bool, false, Flag, "0", false)                                             \
  X(favoriteOrder, qint64, 0, Integer, "0", false) /* 0 comes first */                     \
  X(isMissing, bool, false, Flag, "0", false)                                              \
  X(artworkId, QString, , Text, "''", false)  /* key in the artwork store, empty = none */ \
  X(searchText, QString, , Text, "''", false) /* lower-cased text that searches match */

struct Track {
  Q_GADGET
#define QLM_TRACK_PROPERTY(name, type, ...) Q_PROPERTY(type name MEMBER name)
  QLM_TRACK_FIELDS(QLM_TRACK_PROPERTY)
#undef QLM_TRACK_PROPERTY

 public:
#define QLM_TRACK_MEMBER(name, type, initial, ...) type name{initial};
  QLM_TRACK_FIELDS(QLM_TRACK_MEMBER)
#undef QLM_TRACK_MEMBER

  bool operator==(const Track&) const = default;

  QJsonObject toJson() const;
  /// None when `id` or `filePath` is absent; other absent values take their defaults.
  static std::optional<Track> fromJson(const QJsonObject& object);
};

/// Tracks are shared between the track cache and the live lists as immutable snapshots.
using TrackPtr = std::shared_ptr<const Track>;

}  // namespace qlm

Q_DECLARE_METATYPE(qlm::Track)

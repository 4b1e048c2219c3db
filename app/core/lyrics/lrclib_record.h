#pragma once
// One lyrics record of the LRCLIB service, as its JSON answers give it. Immutable value.

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace qlm {

struct LrclibRecord {
  qint64 id = 0;
  std::optional<QString> trackName, artistName, albumName;
  /// The track's duration in seconds.
  std::optional<double> duration;
  /// The service marks the track as having no lyrics.
  bool instrumental = false;
  std::optional<QString> plainLyrics;
  std::optional<QString> syncedLyrics;

  bool hasPlain() const;
  bool hasSynced() const;
  /// The synced text when there is one, else the plain text, else none.
  std::optional<QString> bestText() const;
  /// Has lyrics of either kind, or is marked instrumental.
  bool isUsable() const;

  /// The record of a JSON value: an object whose "id" is a number. A key that holds a value of
  /// another type than the service documents (a number for a name, a text for the duration)
  /// makes it no record.
  static std::optional<LrclibRecord> tryFromJson(const QJsonValue& value);
  /// The records of a search answer, in order; elements that are no record are left out, and a
  /// value that is no array gives none.
  static QList<LrclibRecord> listFromJson(const QJsonValue& value);

  bool operator==(const LrclibRecord&) const = default;
};

}  // namespace qlm

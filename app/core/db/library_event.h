#pragma once
// One change of the library's size, for the statistics: tracks imported or removed.

#include <QJsonObject>
#include <QString>
#include <optional>

namespace qlm {

struct LibraryEvent {
  QString id;     ///< UUID v4 text, primary key
  QString kind;   ///< "import" or "remove"
  qint64 at = 0;  ///< Unix seconds, indexed
  qint64 count = 0;

  bool operator==(const LibraryEvent&) const = default;

  QJsonObject toJson() const;
  /// None when `id` or `kind` is absent.
  static std::optional<LibraryEvent> fromJson(const QJsonObject& object);
};

/// A new event with a new id and `at` = now; the caller adds it inside its own write transaction.
LibraryEvent libraryEvent(const QString& kind, qint64 count);

}  // namespace qlm

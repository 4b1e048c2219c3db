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

struct Track {
  Q_GADGET
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString filePath MEMBER filePath)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString artist MEMBER artist)
  Q_PROPERTY(QString album MEMBER album)
  Q_PROPERTY(QString genre MEMBER genre)
  Q_PROPERTY(qint64 trackNumber MEMBER trackNumber)
  Q_PROPERTY(qint64 durationMs MEMBER durationMs)
  Q_PROPERTY(qint64 sizeBytes MEMBER sizeBytes)
  Q_PROPERTY(qint64 modifiedAt MEMBER modifiedAt)
  Q_PROPERTY(qint64 addedAt MEMBER addedAt)
  Q_PROPERTY(qint64 lastPlayedAt MEMBER lastPlayedAt)
  Q_PROPERTY(double lastPlayedProgress MEMBER lastPlayedProgress)
  Q_PROPERTY(qint64 playCount MEMBER playCount)
  Q_PROPERTY(bool isFavorite MEMBER isFavorite)
  Q_PROPERTY(qint64 favoriteOrder MEMBER favoriteOrder)
  Q_PROPERTY(bool isMissing MEMBER isMissing)
  Q_PROPERTY(QString artworkId MEMBER artworkId)
  Q_PROPERTY(QString searchText MEMBER searchText)

 public:
  QString id;        ///< UUID v4 text, primary key
  QString filePath;  ///< stored path (indexed)
  QString title = QStringLiteral("Unknown");
  QString artist = QStringLiteral("Unknown");
  QString album = QStringLiteral("Unknown");
  QString genre = QStringLiteral("Unknown");
  qint64 trackNumber = 0;  ///< 0 = none
  qint64 durationMs = 0;   ///< 0 = not measured yet
  qint64 sizeBytes = 0;
  qint64 modifiedAt = 0;
  qint64 addedAt = 0;       ///< indexed
  qint64 lastPlayedAt = 0;  ///< indexed, 0 = never
  double lastPlayedProgress = 0;
  qint64 playCount = 0;  ///< indexed
  bool isFavorite = false;
  qint64 favoriteOrder = 0;  ///< 0 comes first
  bool isMissing = false;
  QString artworkId;   ///< key in the artwork store, empty = none
  QString searchText;  ///< lower-cased text that searches match

  bool operator==(const Track&) const = default;

  QJsonObject toJson() const;
  /// None when `id` or `filePath` is absent; other absent values take their defaults.
  static std::optional<Track> fromJson(const QJsonObject& object);
};

/// Tracks are shared between the track cache and the live lists as immutable snapshots.
using TrackPtr = std::shared_ptr<const Track>;

}  // namespace qlm

Q_DECLARE_METATYPE(qlm::Track)

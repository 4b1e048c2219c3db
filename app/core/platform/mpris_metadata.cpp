/*
 * Builds the track description that the media controls publish, from a queue item and the length
 * and artwork file its caller has found. The track path made here is also what a client sends back
 * to name a track, so both directions must use the same function.
 */
#include "core/platform/mpris_metadata.h"

#include <QDBusObjectPath>
#include <QUrl>

#include "core/playback/queue_item.h"

namespace qlm {

QString mprisTrackPath(const QString& trackId) {
  if (trackId.isEmpty()) return QString::fromLatin1(kNoTrackPath);
  QString path = QStringLiteral("/org/mpris/MediaPlayer2/track/");
  for (const char byte : trackId.toUtf8()) {
    const auto c = static_cast<unsigned char>(byte);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      path += QLatin1Char(char(c));
    } else {
      // The underscore is escaped as well, which keeps the mapping one to one: "a-b" gives
      // "a_2db", while "a_2db" gives "a_5f2db".
      path += QStringLiteral("_%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    }
  }
  return path;
}

QVariantMap mprisMetadata(const QueueItem& item, qint64 lengthUs, const std::optional<QString>& artworkFile) {
  QVariantMap metadata;
  // Wrapped as an object path, because a plain string would go out with another D-Bus type.
  metadata.insert(QStringLiteral("mpris:trackid"),
                  QVariant::fromValue(QDBusObjectPath(mprisTrackPath(item.id()))));
  metadata.insert(QStringLiteral("xesam:title"), item.title());
  metadata.insert(QStringLiteral("xesam:artist"), QStringList{item.artist()});
  metadata.insert(QStringLiteral("xesam:album"), item.album());
  // An unknown length is left out instead of being published as 0.
  if (lengthUs > 0) metadata.insert(QStringLiteral("mpris:length"), lengthUs);
  if (artworkFile)
    metadata.insert(QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(*artworkFile).toString());
  return metadata;
}

}  // namespace qlm

/*
 * Builds the values phone link exchanges with the phone: the invitation text, the link key, batch
 * ids and the JSON of a track. It also decides which file extensions count as audio.
 */
#include "features/import/phone_link/phone_link_protocol.h"

#include <openssl/rand.h>

#include <QSysInfo>
#include <QtGlobal>
#include <stdexcept>

#include "core/net/form_decoding.h"
#include "core/net/ordered_json.h"

namespace qlm {

// Only the name is percent-encoded. The key needs no escaping, since newLinkKey() draws it from
// capital letters and digits.
QString LinkInvite::encode() const {
  return QStringLiteral("zozuzududa://connect?ip=") + addresses.join(QLatin1Char(',')) +
         QStringLiteral("&port=") + QString::number(port) + QStringLiteral("&key=") + key +
         QStringLiteral("&name=") + QString::fromLatin1(encodeUriComponent(name)) + QStringLiteral("&v=") +
         QString::number(version);
}

QString newLinkKey() {
  static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  static_assert(sizeof(kAlphabet) - 1 == 32);
  unsigned char random[16];
  if (RAND_bytes(random, sizeof random) != 1)
    throw std::runtime_error("no secure random bytes for a link key");
  QString key;
  // 256 is a multiple of 32, so the low five bits of a random byte pick each character uniformly.
  for (unsigned char byte : random) key += QLatin1Char(kAlphabet[byte & 31]);
  return key;
}

QString computerName() {
  const QString fromEnvironment = qEnvironmentVariable("COMPUTERNAME");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  QString host = QSysInfo::machineHostName();
  if (host.endsWith(QLatin1String(".local"))) host.chop(6);
  return host;
}

QString LinkTrack::fileName() const { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString LinkTrack::ext() const {
  const QString name = fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A leading dot does not start an extension: ".mp3" gives an empty string, "a.FLAC" gives
  // "flac".
  return dot <= 0 ? QString() : name.mid(dot + 1).toLower();
}

QByteArray LinkTrack::toJson() const {
  return OrderedJson()
      .add(u"id", id)
      .add(u"title", title)
      .add(u"artist", artist)
      .add(u"album", album)
      .add(u"durationMs", durationMs)
      .add(u"size", size)
      .add(u"ext", ext())
      .add(u"fileName", fileName())
      .bytes();
}

QString batchIdOf(qint64 epochMs, int sequence) {
  // The sequence keeps ids made in the same millisecond apart: time 36 with sequence 1 gives
  // "101", with sequence 2 "102".
  return QString::number(epochMs, 36) + QString::number(sequence);
}

bool isLinkAudioExtension(const QString& extension) {
  // The match is case-sensitive, so callers pass the extension in lower case and without its dot.
  static const QStringList extensions{"mp3", "flac", "wav", "m4a", "aac", "aiff", "aif", "ogg", "opus"};
  return extensions.contains(extension);
}

}  // namespace qlm

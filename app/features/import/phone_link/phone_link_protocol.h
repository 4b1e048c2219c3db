#pragma once
// What phone link puts on the wire: the invitation that the phone scans as a QR code, the link
// key, the computer's name, the tracks as the phone sees them, the batches queued for it and the
// songs it sends. The endpoints themselves are served by PhoneLinkServer. Protocol version 1.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qlm {

inline constexpr int kLinkProtocolVersion = 1;

struct LinkInvite {
  QStringList addresses;  ///< private addresses first; never empty
  int port = 0;
  QString key;
  QString name;
  int version = kLinkProtocolVersion;
  /// "zozuzududa://connect?ip=<a,b>&port=<p>&key=<k>&name=<encoded name>&v=1".
  QString encode() const;
};

/// A new link key: 16 characters drawn by the system's secure random source from A-Z without I
/// and O and the digits 2-9.
QString newLinkKey();

/// The name shown to the phone: COMPUTERNAME when set, else the host name without ".local".
QString computerName();

/// A library track as the phone sees it.
struct LinkTrack {
  QString id;
  QString title;  ///< the file's name without extension when the track's title is empty or "Unknown"
  QString artist;
  QString album;
  qint64 durationMs = 0;
  qint64 size = 0;
  QString path;  ///< the audio file on disk; never sent

  QString fileName() const;
  /// The lower-cased text after the file name's last dot; empty without one (or a leading one).
  QString ext() const;
  /// {"id","title","artist","album","durationMs","size","ext","fileName"}, in this order.
  QByteArray toJson() const;
  bool operator==(const LinkTrack&) const = default;
};

/// The tracks queued for the phone under one batch id.
struct LinkBatch {
  QString batchId;
  QList<LinkTrack> tracks;
};

/// A batch id: the milliseconds since the epoch in base 36, then the decimal sequence number.
QString batchIdOf(qint64 epochMs, int sequence);

/// The phone that said hello.
struct LinkPhone {
  QString address;
  QString name;
  QString platform;
  bool operator==(const LinkPhone&) const = default;
};

/// One saved upload, handed to the link's host.
struct ReceivedSong {
  QString path;  ///< its final path in the inbox
  QString title;
  QString artist;
  QString album;
  std::optional<QByteArray> artwork;
};

/// The nine audio extensions a phone may send, lower case.
bool isLinkAudioExtension(const QString& extension);

}  // namespace qlm

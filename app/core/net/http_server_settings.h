#pragma once
// What an HttpServer binds to and the bounds it holds every peer to. Each feature that runs a
// server fills these; tests bind port 0 on loopback and shorten the time-outs.

#include <QHostAddress>
#include <QtGlobal>

namespace qlm {

struct HttpServerSettings {
  QHostAddress address = QHostAddress(QHostAddress::LocalHost);
  quint16 port = 0;  ///< 0: the system picks a free port
  /// Largest request line plus header fields; a longer head is answered 431.
  int maxHeadBytes = 16 * 1024;
  int maxHeaderFields = 100;
  /// Largest request body; reading past it fails with HttpStreamError::Kind::tooLarge.
  qint64 maxBodyBytes = 1024 * 1024;
  /// A connection on which the peer neither sends nor takes a byte for this long, while the
  /// server waits on it, is closed.
  int idleTimeoutMs = 60'000;
  /// A request head must be complete this long after its first byte, however slowly it trickles.
  int headTimeoutMs = 20'000;
};

}  // namespace qlm

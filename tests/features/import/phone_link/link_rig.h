#pragma once
// A started phone-link server on loopback over a fake host, with its inbox and transfer log in a
// temporary folder, and the phone that talks to it.

#include <QTemporaryDir>
#include <memory>

#include "fake_link_host.h"
#include "features/import/phone_link/phone_link_server.h"
#include "features/import/phone_link/transfer_log.h"
#include "link_phone_peer.h"
#include "support/file_bytes.h"
#include "support/phone_library.h"

namespace qlm::test {

inline const QString kKey = QStringLiteral("ABCDEFGHJKLMNPQR");

LinkTrack track(const QString& id, const QString& title, const QString& path, qint64 size = 0);

struct LinkRig {
  QTemporaryDir dir;
  FakeLinkHost host;
  CurrentTransferLog log;
  SystemClock systemClock;
  QStringList knownSongs;  // "name:length" that the library already holds
  std::unique_ptr<PhoneLinkServer> server;

  explicit LinkRig(PhoneLinkServerSettings settings = loopbackLinkServer(), Clock* clock = nullptr);
  ~LinkRig();

  QString inbox() const { return dir.filePath("incoming/phone-link"); }
  QStringList inboxFiles() const;
  QString logText() const;
  quint16 port() const { return *server->port(); }
  LinkPhonePeer phone(const QString& from = QStringLiteral("127.0.0.1")) {
    return LinkPhonePeer(port(), kKey, from);
  }
  /// A phone that said hello.
  LinkPhonePeer connectedPhone();
  /// A file on the phone's side.
  QString song(const QString& name, const QByteArray& bytes);
};

}  // namespace qlm::test

#pragma once
// The phone edition as phone share sees it, for tests: its own server (on a loopback port that
// stands for its 8080) that answers "/exchange-ip", takes archives and the end messages, and its
// requests to the computer's server, sent by curl, optionally from another loopback address
// (127.0.0.2), as a second device on the network would.

#include <QString>

#include "support/curl_runner.h"
#include "support/fake_http_server.h"

namespace qlm::test {

class SharePhonePeer {
 public:
  /// The phone's server; queue statuses on it, read what the computer sent.
  FakeHttpServer& server() { return server_; }
  quint16 port() const { return static_cast<quint16>(server_.baseUrl().port()); }

  /// The status of a request to the computer's server (0 when curl failed). `args` come before
  /// the URL; `from` is the source address.
  int call(quint16 computerPort, const QString& method, const QString& path, const QStringList& args = {},
           const QString& from = QStringLiteral("127.0.0.1"));
  /// Posts an archive as the phone does: one multipart part "file.zip" (Android) or "file"
  /// (iPhone) with the file name "Music.zip".
  int postArchive(quint16 computerPort, const QString& archive, const QString& field,
                  const QString& from = QStringLiteral("127.0.0.1"));

 private:
  FakeHttpServer server_;
};

}  // namespace qlm::test

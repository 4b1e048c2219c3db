/*
 * Sends requests to the computer's server by running curl once per call, with the archive post
 * built on the general call.
 */
#include "share_phone_peer.h"

namespace qlm::test {

int SharePhonePeer::call(quint16 computerPort, const QString& method, const QString& path,
                         const QStringList& args, const QString& from) {
  // The body is thrown away and curl writes just the status code, so the output can be read as a
  // number.
  const CurlResult result =
      runCurl(QStringList{"-sS", "-o", "/dev/null", "-w", "%{http_code}", "--interface", from, "-X", method} +
              args + QStringList{QStringLiteral("http://127.0.0.1:%1%2").arg(computerPort).arg(path)});
  return result.exitCode == 0 ? result.out.toInt() : 0;
}

int SharePhonePeer::postArchive(quint16 computerPort, const QString& archive, const QString& field,
                                const QString& from) {
  return call(computerPort, "POST", "/upload",
              {"-F", field + "=@" + archive + ";filename=Music.zip;type=application/zip"}, from);
}

}  // namespace qlm::test

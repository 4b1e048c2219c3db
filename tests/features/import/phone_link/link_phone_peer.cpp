/*
 * Turns every request into one curl run and reads the reply back. The named requests only build
 * curl arguments; all of them end in call, which adds the source address, the key and the URL.
 * Headers and body pass through a temporary folder that lives for that one call, while the status
 * comes from curl's output.
 */
#include "link_phone_peer.h"

#include <QFile>
#include <QTemporaryDir>

#include "support/curl_runner.h"

namespace qlm::test {

LinkPhonePeer::LinkPhonePeer(quint16 port, QString key, QString from)
    : port_(port), key_(std::move(key)), from_(std::move(from)) {}

LinkReply LinkPhonePeer::call(const QStringList& args, const QString& path) {
  QTemporaryDir dir;
  const QString head = dir.filePath("head");
  const QString body = dir.filePath("body");
  const QStringList all =
      QStringList{"-sS", "--interface", from_, "-D", head, "-o", body, "-w", "%{http_code}"} +
      (key_.isNull() ? QStringList() : QStringList{"-H", "X-QLM-Key: " + key_}) + args +
      QStringList{QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path)};
  const CurlResult result = runCurl(all);
  LinkReply reply;
  // A failed run returns the empty reply, whatever curl had already written to the two files.
  if (result.exitCode != 0) return reply;
  reply.status = result.out.toInt();
  QFile headFile(head);
  headFile.open(QIODevice::ReadOnly);
  for (const QByteArray& line : headFile.readAll().split('\n')) {
    const qsizetype colon = line.indexOf(':');
    // The status line has no colon and is skipped. Only the first colon splits, so values may hold
    // more, and a repeated header keeps its last value.
    if (colon > 0) reply.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
  }
  QFile bodyFile(body);
  if (bodyFile.open(QIODevice::ReadOnly)) reply.body = bodyFile.readAll();
  return reply;
}

LinkReply LinkPhonePeer::hello(const QString& device, const QString& platform) {
  return call({"-G", "--data-urlencode", "device=" + device, "--data-urlencode", "platform=" + platform},
              QStringLiteral("/v1/hello"));
}

LinkReply LinkPhonePeer::get(const QString& path) { return call({}, path); }

LinkReply LinkPhonePeer::post(const QString& path, const QByteArray& body) {
  // Through a file, so that the bytes reach the server exactly as given.
  QTemporaryDir dir;
  QFile file(dir.filePath("body"));
  file.open(QIODevice::WriteOnly);
  file.write(body);
  file.close();
  // curl reads the file during this call, so it must be closed by now and its folder must live
  // until the call returns.
  return call({"-X", "POST", "--data-binary", "@" + file.fileName()}, path);
}

LinkReply LinkPhonePeer::upload(const QStringList& fields) {
  QStringList args;
  for (const QString& field : fields) args << "-F" << field;
  return call(args, QStringLiteral("/v1/upload"));
}

}  // namespace qlm::test

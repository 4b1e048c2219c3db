#pragma once
// The phone edition as phone link sees it, for tests: a client that sends the link key with
// every request, says hello with its name and platform, fetches the library, tracks, covers and
// its inbox, uploads files as multipart bodies with the name parameter before the file name, and
// reports batches done. It speaks through curl, from its own loopback address (127.0.0.2 stands
// for a second phone on the network).

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qlm::test {

struct LinkReply {
  int status = 0;                        ///< 0 when curl failed
  QMap<QByteArray, QByteArray> headers;  ///< names in lower case
  QByteArray body;
};

class LinkPhonePeer {
 public:
  LinkPhonePeer(quint16 port, QString key, QString from = QStringLiteral("127.0.0.1"));

  LinkReply hello(const QString& device = QStringLiteral("Pixel 8"),
                  const QString& platform = QStringLiteral("android"));
  LinkReply get(const QString& path);
  LinkReply post(const QString& path, const QByteArray& body = {});
  /// A multipart upload; each form field is curl's -F syntax ("file=@/tmp/a.mp3", "title=x").
  LinkReply upload(const QStringList& fields);
  LinkReply bye() { return post(QStringLiteral("/v1/bye")); }

  /// Any request; `args` go to curl before the URL.
  LinkReply call(const QStringList& args, const QString& path);

 private:
  quint16 port_;
  QString key_;
  QString from_;
};

}  // namespace qlm::test

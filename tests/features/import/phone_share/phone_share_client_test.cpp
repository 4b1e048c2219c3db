/*
 * Runs PhoneShareClient against loopback servers: a fake phone that records requests and plays
 * queued answers, a server that stays silent, and a port where nothing listens. The tests compare
 * what the client sent byte for byte and check how it reports trouble. A ping turns failure into
 * false, an upload throws a ShareTransportError with a kind, and the closing messages swallow it.
 */
#include <QtTest>

#include <QTcpServer>

#include "features/import/phone_share/phone_share_client.h"
#include "share_phone_peer.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

// Kept well below the 3000 ms that the silent-phone test allows.
const PhoneShareLimits kShort{500, 500, 500};

// A port where nothing listens: bound, then released.
quint16 closedPort() {
  // Port 0 lets the system choose a free port. It is read before the server is destroyed on
  // return, which releases it.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

QString smallArchive(const QTemporaryDir& dir) {
  QFile archive(dir.filePath("track_0.zip"));
  archive.open(QIODevice::WriteOnly);
  // Only the zip signature followed by text, which is enough because the upload is compared as raw
  // bytes. The file is closed on return, so its content is complete when the caller uploads it;
  // the caller's directory must last until then.
  archive.write("PK\x03\x04 archive bytes");
  return archive.fileName();
}

// An upload that succeeds also returns Kind::other, so a test that expects a particular kind fails
// in that case as well. Exceptions of other types pass through.
ShareTransportError::Kind uploadFailure(PhoneShareClient& client, const QString& archive,
                                        QString* message = nullptr) {
  try {
    test::runTask(client.upload(archive, "file"));
  } catch (const ShareTransportError& e) {
    if (message) *message = QString::fromUtf8(e.what());
    return e.kind();
  }
  return ShareTransportError::Kind::other;
}

}  // namespace

class PhoneShareClientTest : public QObject {
  Q_OBJECT
 private slots:
  void pingsTheExchangeEndpoint() {
    test::SharePhonePeer phone;
    PhoneShareClient client("127.0.0.1", phone.port(), kShort);
    QVERIFY(test::runTask(client.ping()));
    // A queued answer serves the next request; with none queued, as in the ping before, the fake
    // phone accepts.
    phone.server().queueResponse(404);
    QVERIFY(!test::runTask(client.ping()));
    QCOMPARE(phone.server().requests().first().method, QByteArray("GET"));
    QCOMPARE(phone.server().requests().first().path, QByteArray("/exchange-ip"));
    PhoneShareClient nobody("127.0.0.1", closedPort(), kShort);
    QVERIFY(!test::runTask(nobody.ping()));
  }

  // The system completes the connection for a listening socket, so the client gets as far as
  // waiting for an answer. The same silence is false for a ping and timedOut for an upload.
  void aSilentPhoneIsAbsentAfterTheLimit() {
    QTcpServer silent;  // accepts and never answers
    silent.listen(QHostAddress::LocalHost, 0);
    PhoneShareClient client("127.0.0.1", silent.serverPort(), kShort);
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(!test::runTask(client.ping()));
    QVERIFY(elapsed.elapsed() < 3000);
    QTemporaryDir dir;
    QCOMPARE(uploadFailure(client, smallArchive(dir)), ShareTransportError::Kind::timedOut);
  }

  void uploadsOnePartAsThePhoneExpects() {
    test::SharePhonePeer phone;
    QTemporaryDir dir;
    PhoneShareClient client("127.0.0.1", phone.port(), kShort);
    // The second argument becomes the part's form name, while the file name in the part is always
    // Music.zip in these tests' expected bytes.
    test::runTask(client.upload(smallArchive(dir), "file.zip"));
    const test::RecordedRequest& sent = phone.server().requests().first();
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.path, QByteArray("/upload"));
    const QByteArray type = sent.headers.value("content-type");
    QVERIFY(type.startsWith("multipart/form-data; boundary="));
    // 9 is the length of "boundary=". The header may carry the value in quotes, but the body uses
    // it bare, so they are stripped before the comparison.
    QByteArray boundary = type.mid(type.indexOf("boundary=") + 9);
    if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
    QCOMPARE(sent.body,
             "--" + boundary +
                 "\r\ncontent-type: application/zip\r\n"
                 "content-disposition: form-data; name=\"file.zip\"; filename=\"Music.zip\"\r\n\r\n"
                 "PK\x03\x04 archive bytes\r\n--" +
                 boundary + "--\r\n");
  }

  void tellsUploadFailuresApart() {
    test::SharePhonePeer phone;
    PhoneShareClient client("127.0.0.1", phone.port(), kShort);
    QTemporaryDir dir;
    const QString archive = smallArchive(dir);
    phone.server().queueResponse(500);
    QString message;
    QCOMPARE(uploadFailure(client, archive, &message), ShareTransportError::Kind::status);
    QCOMPARE(message, QStringLiteral("upload answered 500"));
    // 204 counts as accepted, not just 200: runTask would throw here otherwise.
    phone.server().queueResponse(204);
    test::runTask(client.upload(archive, "file"));
    PhoneShareClient refused("127.0.0.1", closedPort(), kShort);
    QCOMPARE(uploadFailure(refused, archive), ShareTransportError::Kind::connection);
  }

  // With no phone listening, and even after close(), both messages must complete without throwing,
  // since a throw would come out of runTask and fail the test.
  void endMessagesNeverFail() {
    test::SharePhonePeer phone;
    PhoneShareClient client("127.0.0.1", phone.port(), kShort);
    test::runTask(client.success());
    test::runTask(client.cancel());
    QCOMPARE(phone.server().requests().size(), 2);
    QCOMPARE(phone.server().requests()[0].path, QByteArray("/success"));
    QCOMPARE(phone.server().requests()[1].path, QByteArray("/cancel"));
    QCOMPARE(phone.server().requests()[1].body, QByteArray());
    PhoneShareClient nobody("127.0.0.1", closedPort(), kShort);
    test::runTask(nobody.success());
    test::runTask(nobody.cancel());
    nobody.close();
    test::runTask(nobody.cancel());
  }
};

QTEST_GUILESS_MAIN(PhoneShareClientTest)
#include "phone_share_client_test.moc"

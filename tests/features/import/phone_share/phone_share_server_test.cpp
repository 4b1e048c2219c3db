/*
 * Runs the computer's phone-share server on a loopback port and sends it real HTTP requests
 * through curl, playing the phone and sometimes a second device. A request passes from the peer
 * helper to the server, which calls back into the rig; tests then compare the HTTP status, the
 * recorded calls and the files left in the server's temp folder. Uploads are taken from the
 * address given to setPeer(), so most upload tests set it first. The later tests cover the life of
 * that folder through stop, destruction and failed or overtaken starts, and check that its files
 * are not touched on the main thread.
 */
#include <QtTest>

#include <QTcpServer>

#include "features/import/phone_share/phone_share_server.h"
#include "share_phone_peer.h"
#include "support/file_bytes.h"
#include "support/file_call_watch.h"
#include "support/run_task.h"

using namespace qlm;
using test::writeBytes;

namespace {

// Counts by name in the shared temp directory, so folders left by other runs count too. Tests
// therefore compare with a count taken at their start.
int shareTempFolders() { return QDir(QDir::tempPath()).entryList({"qlm_phone_share_*"}, QDir::Dirs).size(); }

// A started server on loopback with recording callbacks.
struct ServerRig {
  // The lists and the flag stand before the server because its callbacks write to them: they are
  // built first and destroyed last.
  QList<QString> handshakes;
  QList<QByteArray> uploads;  // the content of each saved upload when it was handed on
  QList<bool> finished;
  bool failUploads = false;
  PhoneShareServer server;
  test::SharePhonePeer phone;
  QTemporaryDir dir;

  // Waits for the start, so the port and the temp folder are known once a rig exists.
  explicit ServerRig(qint64 limit = PhoneShareServer::defaultUploadLimit)
      : server(callbacks(), limit, loopback()) {
    test::runTask(server.start());
  }
  // A test may have stopped the server already, so stop() has to bear a second call.
  ~ServerRig() { test::runTask(server.stop()); }

  // Keeps the real settings except for address and port. Port 0 lets the system choose, so no
  // fixed port has to be free.
  static HttpServerSettings loopback() {
    HttpServerSettings settings = PhoneShareServer::defaultSettings();
    settings.address = QHostAddress(QHostAddress::LocalHost);
    settings.port = 0;
    return settings;
  }
  PhoneShareServer::Callbacks callbacks() {
    return {[this](const QHostAddress& caller) { handshakes << caller.toString(); },
            [this](QString path) -> qlm::Task<void> {
              // The content is read during the hand-over because the server deletes the file once
              // this callback ends, even when it throws.
              QFile file(path);
              file.open(QIODevice::ReadOnly);
              uploads << file.readAll();
              // Thrown after the content is recorded, so a failed hand-over still shows up in the
              // uploads.
              if (failUploads) throw std::runtime_error("unpacking failed");
              co_return;
            },
            [this](bool success) { finished << success; }};
  }
  quint16 port() const { return server.port(); }
  QString file(const QString& name, const QByteArray& bytes) { return writeBytes(dir.filePath(name), bytes); }
  // Dereferences the temp folder, so it may be called only while the server has one.
  QStringList leftInTemp() const { return QDir(*server.tempDir()).entryList(QDir::Files | QDir::Hidden); }
};

}  // namespace

class PhoneShareServerTest : public QObject {
  Q_OBJECT
 private slots:
  void takesAHandshakeByAnyMethodAndAnswers404Elsewhere() {
    ServerRig rig;
    // The method and the body make no difference here, and a repeated handshake from the same
    // address is reported again.
    QCOMPARE(rig.phone.call(rig.port(), "POST", "/exchange-ip", {"--data", "ignored"}), 200);
    QCOMPARE(rig.phone.call(rig.port(), "GET", "/exchange-ip"), 200);
    QCOMPARE(rig.handshakes, QList<QString>({"127.0.0.1", "127.0.0.1"}));
    // For these two paths the method counts: both are answered when posted to, but a GET finds
    // nothing.
    QCOMPARE(rig.phone.call(rig.port(), "GET", "/upload"), 404);
    QCOMPARE(rig.phone.call(rig.port(), "GET", "/success"), 404);
    QCOMPARE(rig.phone.call(rig.port(), "DELETE", "/elsewhere"), 404);
  }

  void acceptsUploadsOnlyFromTheFirstPeer() {
    ServerRig rig;
    const QString archive = rig.file("a.zip", "PK archive");
    QCOMPARE(rig.phone.postArchive(rig.port(), archive, "file"), 403);  // no peer yet
    QVERIFY(rig.server.setPeer(QHostAddress("127.0.0.1")));
    // A second device cannot take the peer's place, and cannot upload.
    QVERIFY(!rig.server.setPeer(QHostAddress("127.0.0.2")));
    QCOMPARE(rig.server.peerAddress()->toString(), QStringLiteral("127.0.0.1"));
    // Same port and same archive as the phone's; only the source address differs, and it alone
    // brings the 403.
    QCOMPARE(rig.phone.postArchive(rig.port(), archive, "file", "127.0.0.2"), 403);
    QVERIFY(rig.uploads.isEmpty());
    QCOMPARE(rig.phone.postArchive(rig.port(), archive, "file.zip"), 200);
    QCOMPARE(rig.uploads, QList<QByteArray>({"PK archive"}));
    QCOMPARE(rig.leftInTemp(), QStringList());
  }

  void deletesAHandedOnUploadOffTheUiThread_data() {
    QTest::addColumn<bool>("handOverFails");
    QTest::addColumn<int>("status");
    QTest::newRow("handed on") << false << 200;
    QTest::newRow("hand-over failed") << true << 500;
  }
  void deletesAHandedOnUploadOffTheUiThread() {
    QFETCH(bool, handOverFails);
    QFETCH(int, status);
    ServerRig rig;
    rig.failUploads = handOverFails;
    rig.server.setPeer(QHostAddress("127.0.0.1"));
    const QString archive = rig.file("a.zip", "PK archive");
    {
      // The watch must be in place before the upload, and its block ends before leftInTemp() below
      // reads the same folder on the main thread.
      test::FileCallWatch watch(*rig.server.tempDir());
      QCOMPARE(rig.phone.postArchive(rig.port(), archive, "file"), status);
      // Without this an empty main-thread list would prove nothing, as the watch might have seen
      // no call at all.
      QVERIFY(watch.calls() >= 1);
      QCOMPARE(watch.onMainThread(), QStringList());
    }
    QCOMPARE(rig.uploads, QList<QByteArray>({"PK archive"}));
    QCOMPARE(rig.leftInTemp(), QStringList());
  }

  void keepsOnlyTheFirstFilePart() {
    ServerRig rig;
    rig.server.setPeer(QHostAddress("127.0.0.1"));
    const QString first = rig.file("1.zip", "first");
    const QString second = rig.file("2.zip", "second");
    // The text part "title" is passed over and the first file part wins. The second is dropped
    // although its field name is accepted too.
    QCOMPARE(rig.phone.call(rig.port(), "POST", "/upload",
                            {"-F", "title=x", "-F", "file.zip=@" + first, "-F", "file=@" + second}),
             200);
    QCOMPARE(rig.uploads, QList<QByteArray>({"first"}));
  }

  void takesARawBodyAndAFilePartWithoutFileName() {
    ServerRig rig;
    rig.server.setPeer(QHostAddress("127.0.0.1"));
    const QString raw = rig.file("raw.zip", "raw archive");
    // The empty "Content-Type:" makes curl leave out the form type it would add by itself, so the
    // body arrives as plain bytes.
    QCOMPARE(
        rig.phone.call(rig.port(), "POST", "/upload", {"-H", "Content-Type:", "--data-binary", "@" + raw}),
        200);
    // With "<" curl sends the file's content as an ordinary field without a file name, so the
    // field name alone marks the archive.
    QCOMPARE(rig.phone.call(rig.port(), "POST", "/upload", {"-F", "file.zip=<" + raw}), 200);
    QCOMPARE(rig.uploads, QList<QByteArray>({"raw archive", "raw archive"}));
  }

  void refusesUploadsWithoutAnArchive_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addRow("empty raw body") << QStringList{"-H", "Content-Type:", "--data-binary", ""};
    // Neither field is named "file" or "file.zip", so the form is well made but holds no archive.
    QTest::addRow("no file part") << QStringList{"-F", "title=x", "-F", "other=y"};
  }
  void refusesUploadsWithoutAnArchive() {
    QFETCH(QStringList, args);
    ServerRig rig;
    rig.server.setPeer(QHostAddress("127.0.0.1"));
    QCOMPARE(rig.phone.call(rig.port(), "POST", "/upload", args), 400);
    QVERIFY(rig.uploads.isEmpty());
    QCOMPARE(rig.leftInTemp(), QStringList());
  }

  void refusesAnUploadPastTheLimitAndKeepsNothing() {
    // The limit itself is still allowed: 100,000 bytes pass and 100,001 get the 413.
    ServerRig rig(100'000);
    rig.server.setPeer(QHostAddress("127.0.0.1"));
    const QString exact = rig.file("exact.zip", QByteArray(100'000, 'e'));
    const QString over = rig.file("over.zip", QByteArray(100'001, 'o'));
    QCOMPARE(
        rig.phone.call(rig.port(), "POST", "/upload", {"-H", "Content-Type:", "--data-binary", "@" + exact}),
        200);
    QCOMPARE(
        rig.phone.call(rig.port(), "POST", "/upload", {"-H", "Content-Type:", "--data-binary", "@" + over}),
        413);
    QCOMPARE(rig.uploads.size(), 1);
    // The answer may reach curl before the partial file is gone, so the check is repeated until it
    // holds.
    QTRY_COMPARE(rig.leftInTemp(), QStringList());
  }

  void aFailedHandOverAnswers500AndKeepsNothing() {
    ServerRig rig;
    rig.server.setPeer(QHostAddress("127.0.0.1"));
    rig.failUploads = true;
    QCOMPARE(rig.phone.postArchive(rig.port(), rig.file("a.zip", "zip"), "file"), 500);
    QCOMPARE(rig.uploads.size(), 1);
    QCOMPARE(rig.leftInTemp(), QStringList());
  }

  void endsTheExchangeOnlyForThePeer() {
    ServerRig rig;
    rig.server.setPeer(QHostAddress("127.0.0.1"));
    // The other device also gets a 200, but its message has no effect: the finished callback is
    // not called.
    QCOMPARE(rig.phone.call(rig.port(), "POST", "/success", {}, "127.0.0.2"), 200);
    QVERIFY(rig.finished.isEmpty());
    QCOMPARE(rig.phone.call(rig.port(), "POST", "/cancel"), 200);
    QCOMPARE(rig.phone.call(rig.port(), "POST", "/success"), 200);
    // A cancel is reported as false and a success as true, in the order they came.
    QCOMPARE(rig.finished, QList<bool>({false, true}));
  }

  void stopDeletesItsFolderOffTheUiThread() {
    const int before = shareTempFolders();
    ServerRig rig;
    QCOMPARE(shareTempFolders(), before + 1);
    const QString folder = *rig.server.tempDir();
    // Stands for an upload broken off halfway, so that stop() finds a file to delete besides the
    // folder.
    writeBytes(folder + "/upload_left.zip", "half an upload");
    {
      test::FileCallWatch watch(folder);
      test::runTask(rig.server.stop());
      QVERIFY(watch.calls() >= 2);  // the listing and the file
      QCOMPARE(watch.onMainThread(), QStringList());
    }
    QVERIFY(!QDir(folder).exists());
    // A stopped server may report port 0, which no URL can use, so port 1 takes its place. The 0
    // expected here is the helper's sign that curl failed.
    QCOMPARE(rig.phone.call(rig.port() ? rig.port() : 1, "GET", "/exchange-ip"), 0);
  }

  void aServerDestroyedWhileStoppingStillDeletesItsFolder() {
    auto server = std::make_unique<PhoneShareServer>(
        PhoneShareServer::Callbacks{}, PhoneShareServer::defaultUploadLimit, ServerRig::loopback());
    test::runTask(server->start());
    const QString folder = *server->tempDir();
    writeBytes(folder + "/upload_left.zip", "half an upload");
    test::FileCallWatch watch(folder);
    // The stop is begun but not waited for, so the server goes while its own coroutine may still
    // be running. The task must finish all the same.
    qlm::Task<void> stopping = server->stop();
    server.reset();
    QTRY_VERIFY(stopping.isReady());
    QTRY_VERIFY(!QDir(folder).exists());
    QCOMPARE(watch.onMainThread(), QStringList());
  }

  void aDestroyedServerDeletesItsFolderOffTheUiThread() {
    QString folder;
    // The folder's name is not known before the start, so the whole temp directory is watched and
    // the result is filtered by folder at the end.
    test::FileCallWatch watch(QDir::tempPath());
    {
      PhoneShareServer server({}, PhoneShareServer::defaultUploadLimit, ServerRig::loopback());
      test::runTask(server.start());
      folder = *server.tempDir();
      writeBytes(folder + "/upload_left.zip", "half an upload");
    }
    // No stop() was called: the destructor sets off the deletion, which may end after it has
    // returned.
    QTRY_VERIFY(!QDir(folder).exists());
    QCOMPARE(watch.onMainThread().filter(folder), QStringList());
  }

  void aFailedStartLeavesNoFolder() {
    const int before = shareTempFolders();
    QTcpServer taken;
    // Holds the port for the whole test, so the server's bind must fail.
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    HttpServerSettings settings = ServerRig::loopback();
    settings.port = taken.serverPort();
    PhoneShareServer server({}, PhoneShareServer::defaultUploadLimit, settings);
    test::FileCallWatch watch(QDir::tempPath());
    try {
      test::runTask(server.start());
      QFAIL("started on a taken port");
    } catch (const HttpBindError& e) {
      QCOMPARE(e.socketError(), QAbstractSocket::AddressInUseError);
    }
    QCOMPARE(shareTempFolders(), before);
    // Made and removed again, both on workers.
    QCOMPARE(watch.everyCallOnMainThread().filter("qlm_phone_share_"), QStringList());
  }

  // The exit sequence may stop a server whose folder is still being made.
  void aStopDuringTheStartLeavesNoFolderAndNothingListening() {
    const int before = shareTempFolders();
    PhoneShareServer server({}, PhoneShareServer::defaultUploadLimit, ServerRig::loopback());
    // Not waited for, so the stop on the next line overtakes it.
    qlm::Task<void> starting = server.start();
    test::runTask(server.stop());
    // The overtaken start still has to run to its end before the checks, since until then it could
    // leave a folder or a listening port behind.
    test::runTask(std::move(starting));
    QCOMPARE(server.port(), quint16(0));
    QVERIFY(!server.tempDir());
    QCOMPARE(shareTempFolders(), before);
  }
};

QTEST_GUILESS_MAIN(PhoneShareServerTest)
#include "phone_share_server_test.moc"

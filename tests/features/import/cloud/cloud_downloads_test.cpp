/*
 * Checks the queue that fetches cloud files into a folder per drive, retries failures and hands
 * finished files on for import. DownloadRig builds the accounts and the download controller over
 * temporary storage, a fake clock and a recorder of imports; the accounts must start first because
 * the queue refers to them. HeldFiles lets a test decide when each request is answered, while
 * other tests use local servers for redirects, cut bodies and stalls. Retry and batch delays pass
 * only when the clock is advanced, but sockets and pool threads run in real time and are waited
 * for with the QTRY macros.
 */
#include <QDir>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>
#include <QtTest>

#include "accounts_rig.h"
#include "core/storage/app_storage.h"
#include "features/import/cloud/cloud_downloads.h"
#include "support/fake_clock.h"

using namespace qlm;
using test::WebAnswer;
using test::WebRequest;

namespace {

// Without a name the file is called after its id, "a" giving "a.mp3". Size 0 stands for a size the
// drive did not tell.
CloudEntry song(const QString& id, const QString& name = {}, qint64 size = 0) {
  return CloudEntry{id, name.isEmpty() ? id + ".mp3" : name, false, size};
}

/// A drive whose file requests wait until the test lets each one answer.
struct HeldFiles {
  // The copy kept here and the one the request awaits share one result, so completing this one
  // resumes the request.
  QMap<QString, OneShot<std::unique_ptr<CloudHttpResponse>>> held;  // by file id
  QList<QString> asked;

  // The handler keeps a pointer to this object, so it must not be moved. Tests declare it before
  // the rig, which makes it outlive the controllers that use the client.
  test::ScriptedHttpClient client{
      [this](CloudHttpRequest r) -> qlm::Task<std::unique_ptr<CloudHttpResponse>> {
        const QString id = r.url.path().section('/', -2, -2);  // ".../files/<id>/content"
        asked.append(id);
        OneShot<std::unique_ptr<CloudHttpResponse>> answer;
        held.insert(id, answer);
        // An abort has to end the wait as a broken connection would; otherwise a cancelled request
        // would stay suspended for good.
        if (r.abort)
          r.abort->onDone([answer, url = r.url]() mutable { answer.fail(HttpFailure("aborted", url)); });
        co_return co_await answer;
      }};
  // Length -2 means the true size of the body, and -1 is passed on as an unknown length. The id
  // must have been asked for and not answered yet; taking it out makes room for the request of a
  // retry. The download runs on inside this call, so tests check its effect on the next line.
  void answer(const QString& id, int status, QByteArray body = "audio", qint64 length = -2) {
    HttpHead head{status, length == -2 ? body.size() : length, {}, QUrl()};
    held.take(id).complete(std::make_unique<BufferedResponse>(head, body));
  }
};

// Members are destroyed in reverse order: the queue goes first, then the accounts controller, and
// only then the clock, storage and folder they refer to.
struct DownloadRig {
  test::AccountsRig accounts;
  QTemporaryDir storageDir;
  AppStorage storage{storageDir.path()};
  test::FakeClock clock;
  QList<QStringList> imports;
  std::unique_ptr<CloudAccountsController> controller;
  std::unique_ptr<CloudDownloadController> downloads;

  // Box and Dropbox are signed in from the start, as their sessions are in the store before any
  // controller reads it. A test can pass its own Box session.
  explicit DownloadRig(QString boxSession = test::sessionJson("AT")) {
    accounts.store.entries = {{"cloud_box", boxSession}, {"cloud_dropbox", test::sessionJson("DT")}};
  }
  /// Starts both controllers and waits until downloads can start.
  void start(HttpClient* http = nullptr) {
    startAccounts(http);
    startDownloads();
    // The one-shot is passed as a parameter because a coroutine copies its parameters into its
    // frame, while captures would die with the temporary lambda.
    test::runTask([](OneShot<Done> ready) -> qlm::Task<> { co_await ready; }(downloads->ready()));
  }
  // Without a client the rig keeps the one of its accounts. The client is set before the start, so
  // that both controllers use the same one.
  void startAccounts(HttpClient* http = nullptr) {
    if (http) accounts.http = http;
    controller = accounts.start();
  }
  // Needs startAccounts() first, since it dereferences the controller. The import step only
  // records each batch of paths and succeeds at once.
  void startDownloads() {
    downloads = std::make_unique<CloudDownloadController>(
        CloudDownloadController::Services{*controller, *accounts.http, storage, clock,
                                          [this](QStringList paths, std::function<bool()>) -> qlm::Task<> {
                                            imports.append(paths);
                                            co_return;
                                          }});
  }
  // An empty result means that the queue has no item for the file, which differs from a failed one
  // that is still listed.
  std::optional<CloudDownloadPhase> phaseOf(CloudDriveId drive, const CloudEntry& e) const {
    const CloudDownloadItem* item = downloads->state().find(cloudDownloadKey(drive, e));
    return item ? std::optional(item->phase) : std::nullopt;
  }
  QString folder(CloudDriveId drive) const { return downloads->incomingFolder(drive); }
  // Hidden files are included because partial downloads have names that begin with a dot; without
  // the flag a leftover part would go unnoticed.
  QStringList filesIn(CloudDriveId drive) const {
    return QDir(folder(drive)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
};

/// Keeps every thread of the shared pool busy until it is let go, as a large import does.
class BusyPool {
 public:
  // Starts one blocking task per thread, so work queued afterwards finds no free thread.
  BusyPool() {
    for (int i = 0; i < threads_; ++i) QThreadPool::globalInstance()->start([this] { free_.acquire(); });
  }
  // The tasks must be let go before the wait, or it would never end, and the wait must finish
  // before the semaphore they use is destroyed.
  ~BusyPool() {
    letGo();
    QThreadPool::globalInstance()->waitForDone();
  }
  // A test may let go early and the destructor calls this again; the flag keeps the semaphore from
  // being released twice.
  void letGo() {
    if (!held_) return;
    held_ = false;
    free_.release(threads_);
  }

 private:
  const int threads_ = QThreadPool::globalInstance()->maxThreadCount();
  QSemaphore free_;
  bool held_ = true;
};

/// A drive host whose file answer sends its head and a first part of the body, then stalls.
class StallingHost : public QTcpServer {
 public:
  StallingHost() {
    // Port 0 lets the system pick a free port, which hosts() reads back.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
      QTcpSocket* socket = nextPendingConnection();
      connect(socket, &QTcpSocket::readyRead, socket, [socket] {
        socket->readAll();
        // Sends 1,000 of the 100,000 announced bytes and leaves the socket open, so the download
        // stays at 1% and neither ends nor fails.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + QByteArray(1000, 'x'));
      });
    });
  }
  CloudHosts hosts() const {
    return CloudHosts::at(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serverPort())));
  }
};

}  // namespace

class CloudDownloadsTest : public QObject {
  Q_OBJECT

 private slots:
  void atMostThreeRunAndTheNextStartsWhenOneEnds() {
    HeldFiles files;
    DownloadRig rig;
    rig.start(&files.client);
    QList<CloudEntry> ten;
    for (int i = 0; i < 10; ++i) ten.append(song(QString::number(i)));
    ten.append(CloudEntry{"dir", "Folder", true, 0});
    rig.downloads->enqueue(CloudDriveId::box, ten);
    // Three requests go out within enqueue() itself, and the other seven files wait in the order
    // given.
    QCOMPARE(files.asked, QStringList({"0", "1", "2"}));
    QCOMPARE(rig.downloads->state().keys().size(), 10);  // the folder is not queued

    rig.downloads->enqueue(CloudDriveId::box, {ten[0], ten[5]});  // downloading, queued: unchanged
    QCOMPARE(files.asked.size(), 3);

    files.answer("0", 200);
    QCOMPARE(files.asked, QStringList({"0", "1", "2", "3"}));
    QCOMPARE(rig.phaseOf(CloudDriveId::box, ten[0]), CloudDownloadPhase::finished);
    rig.downloads->enqueue(CloudDriveId::box, {ten[0]});  // finished: unchanged
    // Cancelling a running download frees its slot at once, so "4" starts without any answer
    // having come in.
    rig.downloads->cancel({cloudDownloadKey(CloudDriveId::box, ten[1])});
    QCOMPARE(files.asked.last(), QString("4"));
    QCOMPARE(rig.phaseOf(CloudDriveId::box, ten[1]), std::nullopt);
    // The requests so far are 0 to 4. If the failed file gave up its slot while it waits, "5"
    // would be asked for here and the count would be 6.
    files.answer("2", 404);
    QCOMPARE(files.asked.size(), 5);  // a failure waits for its retry and keeps its slot
  }

  void aFailingDownloadIsTriedThreeTimesThenFails() {
    HeldFiles files;
    DownloadRig rig;
    rig.start(&files.client);
    test::LogCapture log;
    const CloudEntry e = song("x", "Tune.flac");
    rig.downloads->enqueue(CloudDriveId::box, {e});
    files.answer("x", 500);
    // Checking at 1999 ms and again one later pins the first wait to exactly 2 seconds; the second
    // is pinned to 4 seconds in the same way.
    rig.clock.advance(1999);
    QCOMPARE(files.asked.size(), 1);
    // Between attempts the file still counts as downloading; it turns to failed only after the
    // third attempt.
    QCOMPARE(rig.phaseOf(CloudDriveId::box, e), CloudDownloadPhase::downloading);
    rig.clock.advance(1);
    QCOMPARE(files.asked.size(), 2);
    files.answer("x", 500);
    rig.clock.advance(3999);
    QCOMPARE(files.asked.size(), 2);
    rig.clock.advance(1);
    files.answer("x", 500);
    QCOMPARE(rig.phaseOf(CloudDriveId::box, e), CloudDownloadPhase::failed);
    for (int attempt = 1; attempt <= 3; ++attempt)
      QVERIFY(log.all().contains(
          QString("cloud: download of Tune.flac failed (attempt %1): CloudApiError(download: HTTP 500)")
              .arg(attempt)));
    QVERIFY(rig.filesIn(CloudDriveId::box).isEmpty());

    rig.downloads->enqueue(CloudDriveId::box, {e});  // a failed file starts again from its first attempt
    QCOMPARE(files.asked.size(), 4);
    files.answer("x", 200);
    QCOMPARE(rig.phaseOf(CloudDriveId::box, e), CloudDownloadPhase::finished);
  }

  void aSignedOutAccountFailsAtOnce() {
    HeldFiles files;
    DownloadRig rig(R"({"tokens":{"access_token":"AT"},"email":""})");  // no refresh token
    rig.start(&files.client);
    const CloudEntry e = song("x");
    rig.downloads->enqueue(CloudDriveId::box, {e});
    // A 401 without a refresh token cannot be mended by trying again, so the first answer is
    // final. The ten seconds below go well past the usual first wait of two.
    files.answer("x", 401);
    QCOMPARE(rig.phaseOf(CloudDriveId::box, e), CloudDownloadPhase::failed);
    rig.clock.advance(10'000);
    QCOMPARE(files.asked.size(), 1);
  }

  void cancellingDuringTheWaitEndsItAtOnce() {
    HeldFiles files;
    DownloadRig rig;
    rig.start(&files.client);
    const CloudEntry e = song("x");
    rig.downloads->enqueue(CloudDriveId::box, {e});
    files.answer("x", 503);
    // No request is running at this point, only the wait for the retry. The cancel must end that
    // too, or the clock would bring the file back.
    rig.downloads->cancel({cloudDownloadKey(CloudDriveId::box, e)});
    QVERIFY(rig.downloads->state().isEmpty());
    rig.clock.advance(10'000);
    QCOMPARE(files.asked.size(), 1);
  }

  void signingOutRemovesTheDrivesQueueButKeepsItsFailures() {
    HeldFiles files;
    DownloadRig rig;
    rig.start(&files.client);
    const QList<CloudEntry> four{song("a"), song("b"), song("c"), song("d")};
    rig.downloads->enqueue(CloudDriveId::box, four);
    // The first two steps pass the waits of 2 and 4 seconds. The third failure is the last, so
    // there is nothing left to wait for and the step is 0.
    for (qint64 wait : {2000, 4000, 0}) {  // "a" fails for good; "d" takes its place
      files.answer("a", 500);
      rig.clock.advance(wait);
    }
    QCOMPARE(files.asked.last(), QString("d"));
    rig.downloads->cancelDrive(CloudDriveId::box);
    // The three running files are gone, while the failed one stays listed so that it can still be
    // retried.
    QCOMPARE(rig.downloads->state().keys(), QStringList({cloudDownloadKey(CloudDriveId::box, four[0])}));
    QCOMPARE(rig.phaseOf(CloudDriveId::box, four[0]), CloudDownloadPhase::failed);
  }

  void progressFollowsWholePercentagesAndNeedsALength() {
    HeldFiles files;
    DownloadRig rig;
    rig.start(&files.client);
    QList<std::optional<double>> seen;
    connect(rig.downloads.get(), &CloudDownloadController::stateChanged, this, [&] {
      for (const QString& key : rig.downloads->state().keys())
        if (rig.downloads->state().find(key)->progress)
          seen.append(rig.downloads->state().find(key)->progress);
    });
    rig.downloads->enqueue(CloudDriveId::box, {song("unknown", "u.mp3", 0), song("sized", "s.mp3", 4)});
    // Neither the answer (-1) nor the entry (0) gives a length, so there is nothing to divide by
    // and no progress is reported.
    files.answer("unknown", 200, "abcd", -1);
    QVERIFY(seen.isEmpty());
    // Four bytes received out of the entry's size of 4 give 1.0.
    files.answer("sized", 200, "abcd", -1);  // no length in the answer: the entry's size serves
    QCOMPARE(seen, QList<std::optional<double>>({1.0}));
  }

  void namesAreCleanedAndNeverOverwrite() {
    HeldFiles files;
    DownloadRig rig;
    rig.start(&files.client);
    rig.downloads->enqueue(CloudDriveId::box,
                           {song("1", "Song.mp3"), song("2", "Song.mp3"), song("3", "noext")});
    files.answer("1", 200, "one");
    files.answer("2", 200, "two");
    files.answer("3", 200, "three");
    // The second "Song.mp3" gets a number instead of replacing the first, and a name without an
    // extension becomes "Track" with the clock's time in milliseconds. The fake clock makes that
    // name predictable.
    QCOMPARE(rig.filesIn(CloudDriveId::box),
             QStringList({"Song (2).mp3", "Song.mp3", QString("Track %1.mp3").arg(rig.clock.nowMs())}));
    QCOMPARE(rig.folder(CloudDriveId::box), rig.storageDir.path() + "/incoming/cloud/Box");
    QCOMPARE(rig.downloads->incomingFolder(CloudDriveId::yandex),
             rig.storageDir.path() + "/incoming/cloud/Yandex Disk");
  }

  void filesFinishedCloseTogetherAreImportedInOneBatch() {
    HeldFiles files;
    DownloadRig rig;
    rig.start(&files.client);
    rig.downloads->enqueue(CloudDriveId::box, {song("a"), song("b")});
    files.answer("a", 200);
    // The second file ends 1000 ms after the first and starts the wait of 1500 ms again. The batch
    // is due at 2500 ms; a wait counted from the first file would have fired at 1500.
    rig.clock.advance(1000);
    files.answer("b", 200);
    rig.clock.advance(1499);
    QVERIFY(rig.imports.isEmpty());
    rig.clock.advance(1);
    QCOMPARE(rig.imports, QList<QStringList>({{rig.folder(CloudDriveId::box) + "/a.mp3",
                                               rig.folder(CloudDriveId::box) + "/b.mp3"}}));
    // Items leave the queue once their files have been handed on for import.
    QVERIFY(rig.downloads->state().isEmpty());
  }

  void leftoversOfAnEarlierRunAreRemoved() {
    DownloadRig rig;
    for (const QString& drive : {QString("Dropbox"), QString("Yandex Disk")}) {
      const QString folder = rig.storageDir.path() + "/incoming/cloud/" + drive;
      QDir().mkpath(folder);
      // Only the .part file may go. The finished song might still have to be imported, and the
      // hidden .tmp file shows that a leading dot alone is not enough to be removed.
      for (const char* name : {".incoming_1_1.part", "Finished.mp3", ".incoming_2_2.tmp"}) {
        QFile f(folder + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
      }
    }
    rig.start();
    QTRY_COMPARE(rig.filesIn(CloudDriveId::dropbox), QStringList({".incoming_2_2.tmp", "Finished.mp3"}));
    // No session is stored for this drive, yet its folder is cleaned as well.
    QTRY_COMPARE(rig.filesIn(CloudDriveId::yandex), QStringList({".incoming_2_2.tmp", "Finished.mp3"}));
  }

  // The clean-up of an earlier run's parts waits for a free worker; a download that started
  // meanwhile would write a part that the clean-up then takes away under it.
  void downloadsStartOnceTheLeftoversAreGone() {
    HeldFiles files;
    DownloadRig rig;
    const QString folder = rig.storageDir.path() + "/incoming/cloud/Box";
    QDir().mkpath(folder);
    QFile leftover(folder + "/.incoming_1_1.part");
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    rig.startAccounts(&files.client);
    // The pool is blocked between the two starts so that the clean-up finds no free thread.
    // start() would not do here, as it waits for that very clean-up.
    BusyPool busy;
    rig.startDownloads();
    rig.downloads->enqueue(CloudDriveId::box, {song("a")});
    QTest::qWait(200);  // nothing may happen: the download waits for the busy clean-up
    QVERIFY(files.asked.isEmpty());
    QCOMPARE(rig.phaseOf(CloudDriveId::box, song("a")), CloudDownloadPhase::queued);

    busy.letGo();
    QTRY_COMPARE(files.asked, QStringList({"a"}));
    // The old part is already gone when the first request is made, and the new download has
    // written nothing so far.
    QCOMPARE(rig.filesIn(CloudDriveId::box), QStringList());
    files.answer("a", 200);
    QTRY_COMPARE(rig.phaseOf(CloudDriveId::box, song("a")), CloudDownloadPhase::finished);
    QCOMPARE(rig.filesIn(CloudDriveId::box), QStringList({"a.mp3"}));
  }

  void stoppedDownloadsLeaveNoPartialFile_data() {
    QTest::addColumn<bool>("closeTheQueue");
    QTest::newRow("cancelled") << false;
    QTest::newRow("queue closed at exit") << true;
  }
  void stoppedDownloadsLeaveNoPartialFile() {
    QFETCH(bool, closeTheQueue);
    StallingHost host;
    DownloadRig rig;
    // Must be set before start(), so that the accounts are built with drives that talk to the
    // stalling host.
    rig.accounts.drives = CloudDriveFactory(host.hosts(), test::identityOf);
    rig.start();
    const QString folder = rig.folder(CloudDriveId::box);
    rig.downloads->enqueue(CloudDriveId::box, {song("x")});
    // 1,000 of 100,000 bytes is 0.01. Waiting for it makes sure that a part exists on disk before
    // the download is stopped.
    QTRY_COMPARE(rig.downloads->state().find("box|x")->progress, std::optional(0.01));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    if (closeTheQueue) {
      // Destroying the controller in the middle of a download stands for closing the app.
      rig.downloads.reset();
    } else {
      rig.downloads->cancel({"box|x"});
      QVERIFY(rig.downloads->state().isEmpty());
    }
    // Checked without waiting: the part must be removed before cancel() or the destructor returns,
    // since at exit no later chance would come.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
  }

  void aShortBodyIsRetriedAndNeverImported() {
    DownloadRig rig;
    int served = 0;
    rig.accounts.web.route("GET", "/box-api/2.0/files/x/content", [&](const WebRequest&) {
      // The counter is raised in this line, so the next one sees 1 for the first answer only. That
      // answer announces 8 bytes but sends the 4 of "half".
      WebAnswer answer = WebAnswer::text(served++ == 0 ? "half" : "complete");
      if (served == 1) answer.announcedLength = 8;
      return answer;
    });
    rig.start();
    test::LogCapture log;
    rig.downloads->enqueue(CloudDriveId::box, {song("x")});
    QTRY_COMPARE(served, 1);
    // The failure must be in the log before the clock moves; advancing earlier could pass before
    // the wait for the retry has begun.
    QTRY_VERIFY(log.all().contains("cloud: download of x.mp3 failed (attempt 1)"));
    QVERIFY(rig.filesIn(CloudDriveId::box).isEmpty());
    rig.clock.advance(2000);
    QTRY_COMPARE(rig.phaseOf(CloudDriveId::box, song("x")), CloudDownloadPhase::finished);
    QFile done(rig.folder(CloudDriveId::box) + "/x.mp3");
    QVERIFY(done.open(QIODevice::ReadOnly));
    // The retry starts from an empty file, so nothing of "half" is left in front of the new body.
    QCOMPARE(done.readAll(), QByteArray("complete"));
  }

  void aLinkWithTheTokenRedirectsWithoutIt() {
    DownloadRig rig;
    // A second server stands for the storage host that the drive's answer points to. The drive
    // itself needs the access token, but the token must not follow the redirect to another server.
    test::FakeWebServer cdn;
    cdn.route("GET", "/blob", [](const WebRequest&) { return WebAnswer::text("bytes"); });
    rig.accounts.web.route("GET", "/box-api/2.0/files/x/content", [&](const WebRequest&) {
      return WebAnswer::redirect(QUrl(cdn.baseUrl().toString() + "/blob?sig=1"));
    });
    rig.start();
    rig.downloads->enqueue(CloudDriveId::box, {song("x")});
    QTRY_COMPARE(rig.phaseOf(CloudDriveId::box, song("x")), CloudDownloadPhase::finished);
    QCOMPARE(rig.accounts.web.requestsTo("/box-api/2.0/files/x/content").value(0).header("authorization"),
             QByteArray("Bearer AT"));
    QCOMPARE(cdn.requestsTo("/blob").size(), 1);
    QVERIFY(cdn.requestsTo("/blob").value(0).header("authorization").isEmpty());
  }

  void linksThatAreNotWebAddressesAreRefused_data() {
    QTest::addColumn<QString>("link");
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("data") << "data:audio/mpeg;base64,AAAA";
    QTest::newRow("qrc") << "qrc:/Quilmera/assets/icons/cloud_box.png";
    // The scheme alone does not decide: a plain http address on a foreign host is refused too.
    QTest::newRow("http to another host") << "http://example.com/a.mp3";
  }
  void linksThatAreNotWebAddressesAreRefused() {
    QFETCH(QString, link);
    DownloadRig rig;
    // For this drive a download takes two steps: the API is asked for a temporary link, then the
    // link is fetched. The link comes from the answer and is checked before use.
    rig.accounts.web.route("POST", "/dropbox-api/2/files/get_temporary_link", [link](const WebRequest&) {
      return WebAnswer::json({{"link", link}});
    });
    rig.start();
    test::LogCapture log;
    rig.downloads->enqueue(CloudDriveId::dropbox, {song("/a.mp3", "a.mp3")});
    // The file fails without the clock being advanced, so a refusal skips the waits and the
    // remaining attempts.
    QTRY_COMPARE(rig.phaseOf(CloudDriveId::dropbox, song("/a.mp3", "a.mp3")), CloudDownloadPhase::failed);
    QCOMPARE(rig.accounts.web.requestsTo("/dropbox-api/2/files/get_temporary_link").size(),
             1);  // not retried
    QVERIFY(log.all().contains("(attempt 1): refused to fetch"));
    QVERIFY(rig.filesIn(CloudDriveId::dropbox).isEmpty());
  }
};

QTEST_GUILESS_MAIN(CloudDownloadsTest)
#include "cloud_downloads_test.moc"

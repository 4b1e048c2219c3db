/*
 * Runs whole sharing sessions of PhoneShareController in both directions over loopback, with a
 * fake phone at the other end. ShareRig builds the controller on a temporary library and records
 * imports; the tests start a run, play the phone's part, and compare the state, the recorded
 * requests and the files left behind. An Android phone is looked for at a typed address, while an
 * iPhone has to announce itself to the controller's server before anything is transferred. Other
 * tests stop or destroy the controller in mid-run to check that nothing is imported, left on disk
 * or still listening when it should not be.
 */
#include <QtTest>

#include <QTcpServer>

#include "core/zip/zip_archive_reader.h"
#include "features/import/phone_share/phone_share_controller.h"
#include "features/import/phone_share/track_zip.h"
#include "share_phone_peer.h"
#include "support/file_call_watch.h"
#include "support/library_fixture.h"
#include "support/phone_library.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

// The controller over a throw-away library; the phone is a loopback fake whose server stands for
// its port 8080, and the library's import is a stand-in that records each call.
struct ShareRig : test::PhoneLibrary {
  SystemClock clock;
  test::SharePhonePeer phone;
  QList<QStringList> imports;
  QStringList addresses{"127.0.0.1"};
  // Declared last so that it is destroyed first, before the clock, phone and lists that it or its
  // callbacks refer to.
  std::unique_ptr<PhoneShareController> controller;

  /// `phonePort` stands for the phone's 8080, the fake phone's own server unless given.
  explicit ShareRig(quint16 serverPort = 0, quint16 phonePort = 0) {
    controller = std::make_unique<PhoneShareController>(
        PhoneShareDeps{tracks, *storage, *artwork, clock,
                       [this](QStringList paths) -> qlm::Task<void> {
                         imports << paths;
                         // Called for the current list, so a test can still change addresses after
                         // the rig is built.
                         co_return;
                       },
                       [this] { return addresses; }, test::loopbackShareServer(serverPort),
                       phonePort != 0 ? phonePort : phone.port(), PhoneShareLimits{500, 5000, 500}, 10});
  }
  // Ends a run that is still going while the members its callbacks use are alive. Tests that
  // destroy the controller themselves leave the pointer null.
  ~ShareRig() {
    if (controller) test::runTask(controller->cancel());
  }

  const PhoneShareState& state() const { return controller->state(); }
  void addTrack(const QString& id, const QString& title, const QString& ext, bool missing = false,
                const QByteArray& cover = {}) {
    Track t = test::givenTrack(id, title);
    t.filePath = "/songs/" + id + "." + ext;
    // The audio file is written even for a missing track, so it is this flag, not an absent file,
    // that keeps the track out of a run.
    t.isMissing = missing;
    if (!cover.isEmpty()) t.artworkId = test::runTask(artwork->put(cover));
    QFile file(storage->resolve(t.filePath));
    file.open(QIODevice::WriteOnly);
    file.write("audio of " + id.toUtf8());
    test::addTrack(*db, t);
  }
  QString inbox() const { return storage->incoming("phone-share"); }
  /// Starts receiving from an iPhone that announces itself and uploads `entries`, one archive
  /// each; returns the server's port.
  quint16 receiveFromAnIphone(const QStringList& entries) {
    test::runTask(controller->start(SharePeer::iphone, ShareDirection::receive, "Home", "secret12", "", {}));
    const quint16 port = controller->serverPort();
    // Has to come before the uploads: until a phone has announced itself, its archives are refused
    // with 403. If this call fails, the uploads fail too and the result is 0, which callers check
    // for.
    phone.call(port, "GET", "/exchange-ip");
    for (const QString& entry : entries)
      if (phone.postArchive(port, phoneArchive(entry + ".zip", entry), "file") != 200) return 0;
    return port;
  }
  /// An archive made as the phone makes them.
  QString phoneArchive(const QString& name, const QString& entry) {
    QDir().mkpath(env.root() + "/phone");
    const QString audio = env.root() + "/phone/" + entry;
    QFile file(audio);
    file.open(QIODevice::WriteOnly);
    file.write("from the phone");
    // Closed before the archive is written, or the buffered bytes might not be on disk when the
    // file is read.
    file.close();
    const QString archive = env.root() + "/phone/" + name;
    writeTrackZip(archive, std::nullopt, true, audio, entry);
    return archive;
  }
};

// The entries of the archive in a recorded upload: name and content.
QList<QPair<QString, QByteArray>> archiveOf(const test::RecordedRequest& upload) {
  // The part's headers end with a blank line, and + 4 skips its "\r\n\r\n". The end is searched
  // from the back because the archive's own bytes may contain "\r\n--"; the last one belongs to
  // the closing boundary.
  const qsizetype start = upload.body.indexOf("\r\n\r\n") + 4;
  const qsizetype end = upload.body.lastIndexOf("\r\n--");
  QTemporaryDir dir;
  QFile file(dir.filePath("a.zip"));
  file.open(QIODevice::WriteOnly);
  file.write(upload.body.mid(start, end - start));
  // Flushes the archive so that the reader finds it complete.
  file.close();
  const ZipArchiveReader reader(file.fileName());
  QList<QPair<QString, QByteArray>> entries;
  for (const ZipDirectoryEntry& entry : reader.entries()) {
    ZipEntryStream stream = reader.openDecoded(entry);
    QByteArray content(1 << 16, Qt::Uninitialized);
    // One read into 64 KiB is enough for the few bytes these tests pack; the buffer is then cut to
    // what was read.
    content.truncate(stream.read(content.data(), content.size()));
    entries.append({entry.name, content});
  }
  return entries;
}

// Joins method and path, as in "POST /upload", so one comparison covers the kind, number and order
// of the requests.
QList<QByteArray> pathsOf(const QList<test::RecordedRequest>& requests) {
  QList<QByteArray> paths;
  for (const auto& r : requests) paths << r.method + " " + r.path;
  return paths;
}

}  // namespace

class PhoneShareControllerTest : public QObject {
  Q_OBJECT
 private slots:
  void failsWithoutANetwork() {
    ShareRig rig;
    rig.addresses.clear();
    test::runTask(
        rig.controller->start(SharePeer::iphone, ShareDirection::receive, "Home", "secret12", "", {}));
    QCOMPARE(rig.state().phase, SharePhase::failed);
    QCOMPARE(rig.state().problem, std::optional(ShareProblem::noNetwork));
    // From a failed run, reset goes back to the default state; during a transfer it is refused, as
    // a later test shows.
    rig.controller->reset();
    QCOMPARE(rig.state(), PhoneShareState());
  }

  void sendsToAnAndroidPhoneTrackByTrack() {
    ShareRig rig;
    rig.addTrack("a", "Blue Moon", "mp3", false, "cover");
    rig.addTrack("gone", "Gone", "mp3", true);
    rig.addTrack("b", "Unknown", "flac");
    // The address is typed with blanks around it and is trimmed before use. Of the four ids,
    // "gone" is flagged missing and "nothing" is not in the library, so the total is 2.
    test::runTask(rig.controller->start(SharePeer::android, ShareDirection::send, "", "", " 127.0.0.1 ",
                                        {"a", "gone", "b", "nothing"}));
    QCOMPARE(rig.state().phase, SharePhase::done);
    QCOMPARE(rig.state().total, 2);
    QCOMPARE(rig.state().sent, 2);
    QCOMPARE(rig.state().peerAddress, std::optional<QString>("127.0.0.1"));
    const QList<test::RecordedRequest>& sent = rig.phone.server().requests();
    // The computer makes the first contact here: its ping finds the phone, then comes one upload
    // per track and the closing message.
    QCOMPARE(pathsOf(sent),
             QList<QByteArray>({"GET /exchange-ip", "POST /upload", "POST /upload", "POST /success"}));
    QVERIFY(sent[1].body.contains("name=\"file.zip\"; filename=\"Music.zip\""));
    // The entry takes its name from the title and sits in a sendingSongs folder, with the cover
    // after the audio. The track titled "Unknown" goes out as b.flac instead, and has no thumbnail
    // entry because it has no cover.
    QCOMPARE(archiveOf(sent[1]),
             (QList<QPair<QString, QByteArray>>{{"sendingSongs/Blue Moon.mp3", "audio of a"},
                                                {"sendingSongs/thumbnail.jpg", "cover"}}));
    QCOMPARE(archiveOf(sent[2]), (QList<QPair<QString, QByteArray>>{{"sendingSongs/b.flac", "audio of b"}}));
    QCOMPARE(QDir(QDir::tempPath()).entryList({"qlm_phone_send_*"}, QDir::Dirs), QStringList());
  }

  // The archives' folder is made and removed, and the cover looked for, off the UI thread.
  void sendsWithItsFilesWorkOffTheUiThread() {
    ShareRig rig;
    rig.addTrack("a", "Blue Moon", "mp3", false, "cover");
    // The watch below covers the temporary directory. With the artwork folder elsewhere, the check
    // on it would pass without seeing anything.
    QVERIFY(rig.artwork->folder().startsWith(QDir::tempPath()));
    test::FileCallWatch watch(QDir::tempPath());
    test::runTask(
        rig.controller->start(SharePeer::android, ShareDirection::send, "", "", "127.0.0.1", {"a"}));
    QCOMPARE(rig.state().phase, SharePhase::done);
    // Request 0 is the ping and 1 the upload. Finding the cover in it proves that the artwork was
    // really read during the watch.
    QCOMPARE(archiveOf(rig.phone.server().requests().value(1)).value(1).second, QByteArray("cover"));
    // The upload reads its archive as it streams it; nothing else of the folder is on the UI thread.
    const QStringList onUi = watch.everyCallOnMainThread();
    // Opening and reading are left out of the pattern, since the upload may do both on this
    // thread.
    QCOMPARE(onUi.filter(QRegularExpression("^(mkdir|stat|opendir|unlink|rmdir) .*qlm_phone_send_")),
             QStringList());
    QCOMPARE(onUi.filter(rig.artwork->folder()), QStringList());
    QCOMPARE(QDir(QDir::tempPath()).entryList({"qlm_phone_send_*"}, QDir::Dirs), QStringList());
  }

  void givesUpOnAPhoneThatDoesNotAnswer() {
    ShareRig rig;
    test::runTask(rig.controller->start(SharePeer::android, ShareDirection::send, "", "", "127.0.0.3", {}));
    QCOMPARE(rig.state().phase, SharePhase::failed);
    QCOMPARE(rig.state().problem, std::optional(ShareProblem::notReached));
  }

  // One upload in the list shows that a refusal by status is not retried; the phone is then told
  // with "/cancel".
  void aRefusedUploadCancelsTheRun() {
    ShareRig rig;
    rig.addTrack("a", "A", "mp3");
    rig.phone.server().queueResponse(200);  // the ping
    rig.phone.server().queueResponse(500);  // the upload
    test::runTask(
        rig.controller->start(SharePeer::android, ShareDirection::send, "", "", "127.0.0.1", {"a"}));
    QCOMPARE(rig.state().phase, SharePhase::failed);
    QCOMPARE(rig.state().problem, std::optional(ShareProblem::failed));
    QCOMPARE(pathsOf(rig.phone.server().requests()),
             QList<QByteArray>({"GET /exchange-ip", "POST /upload", "POST /cancel"}));
  }

  void sendsToTheIphoneThatAnnouncedItselfFirst() {
    ShareRig rig;
    rig.addTrack("a", "A", "mp3");
    rig.addTrack("o", "O", "ogg");
    rig.addTrack("m", "M", "m4a");
    test::runTask(rig.controller->start(SharePeer::iphone, ShareDirection::send, "  Home Net ", " pass;word",
                                        "", {"a", "o", "m"}));
    QCOMPARE(rig.state().phase, SharePhase::waiting);
    // The network name is trimmed, but the password keeps its leading blank, which may belong to
    // it.
    QCOMPARE(rig.state().qrText,
             std::optional<QString>("QLM;SSID:Home Net;PASS: pass;word;IP:127.0.0.1;MODE:Sending"));
    const quint16 port = rig.controller->serverPort();
    QCOMPARE(rig.phone.call(port, "GET", "/exchange-ip"), 200);
    // The phone's call is answered before the uploads are over, so the end has to be waited for.
    QTRY_COMPARE(rig.state().phase, SharePhase::done);
    QCOMPARE(rig.state().peerAddress, std::optional<QString>("127.0.0.1"));
    // Three tracks were asked for; the ogg is counted as skipped and not in the total, which
    // leaves 2.
    QCOMPARE(rig.state().total, 2);
    QCOMPARE(rig.state().skipped, 1);
    const QList<test::RecordedRequest>& sent = rig.phone.server().requests();
    // No ping here, since the announcement already gave the phone's address. Unlike for Android,
    // the part is named "file" and the entries have no folder.
    QCOMPARE(pathsOf(sent), QList<QByteArray>({"POST /upload", "POST /upload", "POST /success"}));
    QVERIFY(sent[0].body.contains("name=\"file\"; filename=\"Music.zip\""));
    QCOMPARE(archiveOf(sent[1]).value(0).first, QStringLiteral("M.m4a"));
  }

  void receivesFromAnIphoneUntilItSaysSuccess() {
    ShareRig rig;
    test::runTask(
        rig.controller->start(SharePeer::iphone, ShareDirection::receive, "Home", "secret12", "", {}));
    QVERIFY(rig.state().qrText->endsWith(";MODE:Receiving"));
    const quint16 port = rig.controller->serverPort();
    const QString archive = rig.phoneArchive("one.zip", "song.mp3");
    QCOMPARE(rig.phone.postArchive(port, archive, "file"), 403);  // not the peer yet
    // POST announces the phone as well as GET, which the rig's helper uses.
    QCOMPARE(rig.phone.call(port, "POST", "/exchange-ip"), 200);
    QCOMPARE(rig.state().phase, SharePhase::transferring);
    // The run is tied to the address that announced itself, so an upload from another one is
    // refused.
    QCOMPARE(rig.phone.postArchive(port, archive, "file", "127.0.0.2"), 403);  // another device
    QCOMPARE(rig.phone.postArchive(port, archive, "file"), 200);
    // The same archive again: the taken name gets a number, and "song (2).mp3" is listed before
    // "song.mp3".
    QCOMPARE(rig.phone.postArchive(port, archive, "file"), 200);
    // Accepted with 200 although its text file is no track; it adds nothing to the received names.
    QCOMPARE(rig.phone.postArchive(port, rig.phoneArchive("broken.zip", "x.txt"), "file"), 200);
    QCOMPARE(rig.state().received, QStringList({"song (2).mp3", "song.mp3"}));
    QCOMPARE(rig.phone.call(port, "POST", "/success"), 200);
    QTRY_COMPARE(rig.state().phase, SharePhase::done);
    // One import call with both files, made after the phone's "/success" and not per upload.
    QCOMPARE(rig.imports, QList<QStringList>({{rig.inbox() + "/song (2).mp3", rig.inbox() + "/song.mp3"}}));
    QCOMPARE(rig.controller->serverPort(), 0);
  }

  void cancellingWhileReceivingImportsWhatCameAndStopsListening() {
    ShareRig rig;
    const quint16 port = rig.receiveFromAnIphone({"a.mp3", "b.mp3"});
    QVERIFY(port != 0);
    rig.controller->reset();  // refused while transferring
    QCOMPARE(rig.state().phase, SharePhase::transferring);
    {
      // Created after the uploads and limited to this block, so it sees the work of cancel alone.
      test::FileCallWatch watch(rig.inbox());
      test::runTask(rig.controller->cancel());
      QVERIFY(watch.calls() >= 1);  // the inbox was read
      QCOMPARE(watch.onMainThread(), QStringList());
    }
    QCOMPARE(rig.state(), PhoneShareState());
    QCOMPARE(rig.imports.size(), 1);
    QCOMPARE(rig.imports[0].size(), 2);
    QVERIFY(rig.phone.server().requests().isEmpty());  // no client, so no "/cancel" to the phone
    // 0 instead of a status: the port no longer takes connections.
    QCOMPARE(rig.phone.postArchive(port, rig.phoneArchive("late.zip", "late.mp3"), "file"), 0);
    QVERIFY(!QFile::exists(rig.inbox() + "/late.mp3"));
  }

  // Quitting while a phone sends: the exit sequence's stop leaves no temporary folder behind, made
  // and removed off the UI thread, and imports nothing more.
  void theExitSequencesStopRemovesTheTemporaryFolder() {
    const auto shareFolders = [] {
      return QDir(QDir::tempPath()).entryList({"qlm_phone_share_*"}, QDir::Dirs).size();
    };
    // Compared with a count taken first, so folders that were there already do not matter.
    const qsizetype before = shareFolders();
    // Set up before the rig, so that making the folder is watched as well as removing it.
    test::FileCallWatch watch(QDir::tempPath());
    ShareRig rig;
    const quint16 port = rig.receiveFromAnIphone({"a.mp3"});
    QVERIFY(port != 0);
    QCOMPARE(shareFolders(), before + 1);
    test::runTask(rig.controller->stop());
    QCOMPARE(shareFolders(), before);
    QCOMPARE(watch.everyCallOnMainThread().filter("qlm_phone_share_"), QStringList());
    QCOMPARE(rig.phone.postArchive(port, rig.phoneArchive("late.zip", "late.mp3"), "file"), 0);
    // Here stop differs from cancel, which imports what has arrived.
    QVERIFY(rig.imports.isEmpty());
  }

  void aControllerThatGoesWhileCancellingImportsNothing() {
    ShareRig rig;
    const quint16 port = rig.receiveFromAnIphone({"a.mp3"});
    QVERIFY(port != 0);
    // Held without waiting, so the controller can be destroyed while the cancellation is still
    // under way. The task then has to finish without using it, and skips the import.
    qlm::Task<void> cancelling = rig.controller->cancel();
    rig.controller.reset();
    QTRY_VERIFY(cancelling.isReady());
    QVERIFY(rig.imports.isEmpty());
    QCOMPARE(rig.phone.postArchive(port, rig.phoneArchive("late.zip", "late.mp3"), "file"), 0);
  }

  void aControllerThatGoesWhileLookingForThePhoneIsLeftAlone() {
    ShareRig rig;
    // Nobody answers at 127.0.0.3: the search is still pinging when the controller goes.
    qlm::Task<void> starting =
        rig.controller->start(SharePeer::android, ShareDirection::send, "", "", "127.0.0.3", {});
    rig.controller.reset();
    QTRY_VERIFY(starting.isReady());
  }

  // The controller goes while an upload to the iPhone waits for its answer: the send ends without
  // coming back to it, and its archives' folder is removed all the same.
  void aControllerThatGoesWhileSendingLeavesNoFolderBehind() {
    const auto sendFolders = [] {
      return QDir(QDir::tempPath()).entryList({"qlm_phone_send_*"}, QDir::Dirs);
    };
    const QStringList before = sendFolders();
    // Declared before the rig, so it outlives the controller's connection to it.
    QTcpServer silentPhone;  // takes the upload and never answers
    QVERIFY(silentPhone.listen(QHostAddress::LocalHost));
    ShareRig rig(0, silentPhone.serverPort());
    rig.addTrack("a", "A", "mp3");
    rig.addTrack("b", "B", "mp3");
    test::runTask(
        rig.controller->start(SharePeer::iphone, ShareDirection::send, "Home", "secret12", "", {"a", "b"}));
    QCOMPARE(rig.phone.call(rig.controller->serverPort(), "GET", "/exchange-ip"), 200);
    // A connection to the silent phone shows that the upload has begun, so the controller goes
    // while the archives' folder exists.
    QTRY_VERIFY(silentPhone.hasPendingConnections());
    QCOMPARE(sendFolders().size(), before.size() + 1);
    rig.controller.reset();
    QTRY_COMPARE(sendFolders(), before);
  }

  void receivesFromAnAndroidPhoneUntilItCancels() {
    ShareRig rig;
    test::runTask(
        rig.controller->start(SharePeer::android, ShareDirection::receive, "", "", "127.0.0.1", {}));
    // Already transferring when start returns: the computer found the phone at the typed address,
    // so there is no announcement to wait for.
    QCOMPARE(rig.state().phase, SharePhase::transferring);
    const quint16 port = rig.controller->serverPort();
    QCOMPARE(rig.phone.postArchive(port, rig.phoneArchive("a.zip", "a.mp3"), "file.zip"), 200);
    QCOMPARE(rig.phone.call(port, "POST", "/cancel"), 200);
    // The phone's cancel ends the run as interrupted, not failed, and what had arrived is still
    // imported.
    QTRY_COMPARE(rig.state().phase, SharePhase::interrupted);
    QCOMPARE(rig.imports, QList<QStringList>({{rig.inbox() + "/a.mp3"}}));
  }

  void aTakenPortFailsAsBusyAndARestartFreesItsOwnPort() {
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    {
      ShareRig busy(taken.serverPort());
      test::runTask(
          busy.controller->start(SharePeer::iphone, ShareDirection::receive, "Home", "secret12", "", {}));
      QCOMPARE(busy.state().problem, std::optional(ShareProblem::portBusy));
      // A run that fails on its port must not leave its receiving folder behind.
      QCOMPARE(QDir(QDir::tempPath()).entryList({"qlm_phone_share_*"}, QDir::Dirs), QStringList());
    }
    // Read before close(), after which the server reports port 0.
    const quint16 fixed = taken.serverPort();
    taken.close();
    ShareRig rig(fixed);
    test::runTask(
        rig.controller->start(SharePeer::iphone, ShareDirection::receive, "Home", "secret12", "", {}));
    // The first run still holds the fixed port. The second can listen on it only if start ends the
    // earlier run first; otherwise this would fail as portBusy.
    test::runTask(rig.controller->start(SharePeer::iphone, ShareDirection::send, "Home", "secret12", "", {}));
    QCOMPARE(rig.state().phase, SharePhase::waiting);
    QCOMPARE(rig.controller->serverPort(), fixed);
  }
};

QTEST_GUILESS_MAIN(PhoneShareControllerTest)
#include "phone_share_controller_test.moc"

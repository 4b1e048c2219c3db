#include <QtTest>

#include "core/db/track_queries.h"
#include "core/telemetry/analytics.h"
#include "features/import/phone_link/phone_link_controller.h"
#include "features/import/phone_link/transfer_log.h"
#include "link_phone_peer.h"
#include "shared/notices/notice_service.h"
#include "support/fake_clock.h"
#include "support/file_call_watch.h"
#include "support/library_fixture.h"
#include "support/phone_library.h"
#include "support/raw_http_client.h"
#include "support/run_task.h"

using namespace qlm;

namespace {

const int kOwner = 0;
// Ownership of a link is decided by this address, not by the value behind it. A second int that
// also holds 0 is a different owner.
const void* const owner = &kOwner;

// The controller over a throw-away library; the library's import is a stand-in that moves the
// files into the song folder and records each call.
struct ControllerRig : test::PhoneLibrary {
  NoticeService notices;
  QSignalSpy shown{&notices, &NoticeService::noticeShown};
  test::FakeClock clock;
  CurrentTransferLog log;
  Analytics analytics{TelemetryConfig{}};
  // The controller gets these through a lambda that reads the member at call time, so a test can
  // change the list after the rig is built and before start().
  QStringList addresses{"192.168.1.20", "10.0.0.5"};
  QList<QStringList> imports;
  bool addImportedTracks = true;
  // Declared last so that it is destroyed first: the controller works with the members above, and
  // its callbacks capture the rig.
  std::unique_ptr<PhoneLinkController> controller;

  ControllerRig() {
    controller = std::make_unique<PhoneLinkController>(PhoneLinkDeps{
        *db, tracks, *storage, *artwork, notices, clock, log, analytics,
        [this](QStringList paths) { return importStandIn(std::move(paths)); }, [this] { return addresses; },
        [] { return QStringLiteral("Desk"); }, test::loopbackLinkServer()});
  }
  ~ControllerRig() {
    if (controller) test::runTask(controller->stop(owner));
  }

  // Returns one entry for each path, in the order given, with nullopt for a file that could not be
  // moved. The positions have to be kept, because an entry carries no other link to the song it
  // belongs to.
  qlm::Task<QList<std::optional<QString>>> importStandIn(QStringList paths) {
    imports << paths;
    QList<std::optional<QString>> stored;
    for (const QString& path : paths) {
      const QString name = QFileInfo(path).fileName();
      // The rename fails when the source is gone or a file of that name is already in the song
      // folder, since QFile::rename does not overwrite.
      if (!QFile::rename(path, storage->songsDir() + "/" + name)) {
        stored << std::nullopt;
        continue;
      }
      stored << "/songs/" + name;
      if (addImportedTracks) {
        // The id comes from the file name, so one.mp3 becomes id-one.mp3 and a test can find the
        // track by it. The tag values differ from the phone's, which shows which side won.
        Track t = test::givenTrack("id-" + name, "Tag Title");
        t.filePath = "/songs/" + name;
        t.artist = "Tag Artist";
        test::addTrack(*db, t);
      }
    }
    co_return stored;
  }

  const PhoneLinkState& state() const { return controller->state(); }
  // Valid only while a link is up: both the server and its port are dereferenced without a check.
  quint16 port() const { return *controller->server()->port(); }
  // Cuts the key out of the invitation: from ...&key=ABC&name=Desk&v=1 the first section leaves
  // ABC&name=Desk&v=1 and the second leaves ABC. The invitation must exist, so call it only after
  // a successful start.
  QString key() const { return state().qrText->section("&key=", 1).section('&', 0, 0); }
  // Port and key are read at the time of the call, so make the peer after start(). A later start
  // draws a new key.
  test::LinkPhonePeer phone(const QString& from = "127.0.0.1") {
    return test::LinkPhonePeer(port(), key(), from);
  }
  QString inbox() const { return storage->incoming("phone-link"); }
  // Creates the inbox itself, because some tests put files there before the controller has
  // started. The file is closed, and its bytes written out, when the function returns the full
  // path.
  QString inboxFile(const QString& name, const QByteArray& bytes) {
    QDir().mkpath(inbox());
    QFile file(inbox() + "/" + name);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
  }
  // The recorded size is taken from the same bytes that go into the file, so a lookup by name and
  // size has a true size to compare with.
  void addLibraryTrack(const QString& id, const QString& title, const QByteArray& bytes = "audio") {
    Track t = test::givenTrack(id, title);
    QFile file(storage->songsDir() + "/" + id + ".mp3");
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    t.sizeBytes = bytes.size();
    test::addTrack(*db, t);
  }
  QStringList noticeTexts() const {
    QStringList texts;
    for (const auto& args : shown) texts << args.at(0).toString();
    return texts;
  }
};

}  // namespace

class PhoneLinkControllerTest : public QObject {
  Q_OBJECT
 private slots:
  void aComputerWithoutNetworkFailsWithNoInvitation() {
    ControllerRig rig;
    rig.addresses.clear();
    test::runTask(rig.controller->start(owner, {}));
    QCOMPARE(rig.state().phase, LinkPhase::failed);
    QCOMPARE(rig.state().problem, std::optional(LinkProblem::noNetwork));
    QVERIFY(!rig.state().qrText);
    QVERIFY(!rig.controller->server());
    // A retry with the addresses still missing has to end in the same problem again.
    test::runTask(rig.controller->retry());
    QCOMPARE(rig.state().problem, std::optional(LinkProblem::noNetwork));
  }

  void startsALinkWithAnInvitationAndTheQueuedTracks() {
    ControllerRig rig;
    rig.addLibraryTrack("a", "A");
    test::runTask(rig.controller->start(owner, {"a"}));
    QCOMPARE(rig.state().phase, LinkPhase::waiting);
    // The empty fallback turns a missing invitation into a failed comparison instead of a read of
    // an empty optional.
    const QString qr = rig.state().qrText.value_or("");
    QVERIFY2(
        qr.startsWith(
            QStringLiteral("zozuzududa://connect?ip=192.168.1.20,10.0.0.5&port=%1&key=").arg(rig.port())),
        qPrintable(qr));
    QVERIFY(qr.endsWith("&name=Desk&v=1"));
    QCOMPARE(rig.key().size(), 16);
    QCOMPARE(rig.state().outbox->trackIds, QStringList({"a"}));
    QFile log(rig.storage->logsDir() + "/phone-link.log");
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains(QStringLiteral("server up on port %1, inbox ").arg(rig.port()).toUtf8()));
    // A new start is a new link: new key, and a batch of the new tracks only.
    const QString firstKey = rig.key();
    rig.addLibraryTrack("b", "B");
    test::runTask(rig.controller->start(owner, {"b"}));
    QVERIFY(rig.key() != firstKey);
    QCOMPARE(rig.state().outbox->trackIds, QStringList({"b"}));
  }

  void forgetsASilentPhoneButNotOneInTheMiddleOfATransfer() {
    ControllerRig rig;
    test::runTask(rig.controller->start(owner, {}));
    test::LinkPhonePeer phone = rig.phone();
    QCOMPARE(phone.hello("Ana", "ios").status, 200);
    QCOMPARE(rig.state().phase, LinkPhase::connected);
    QCOMPARE(rig.state().phoneName, QStringLiteral("Ana"));
    QCOMPARE(rig.state().phonePlatform, QStringLiteral("ios"));

    // A stalled upload is a request in progress: 21 silent seconds do not forget the phone.
    test::RawHttpClient upload(rig.port());
    // Announces a body of 1000 bytes but sends only the first five, --b and the line break, so the
    // server keeps the request open.
    upload.send("POST /v1/upload HTTP/1.1\r\nX-QLM-Key: " + rig.key().toUtf8() +
                "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: 1000\r\n\r\n--b\r\n");
    QTRY_COMPARE(rig.controller->server()->activeRequests(), 1);
    rig.clock.advance(21'000);
    QCOMPARE(rig.state().phase, LinkPhase::connected);

    // The five bytes sent with the header leave 995 to complete the announced length.
    upload.send(QByteArray(1000 - 5, 'x'));  // the body ends without a closing delimiter: 400
    QTRY_COMPARE(rig.controller->server()->activeRequests(), 0);
    // The silence is counted from the end of the upload, not from the last hello: 20 seconds after
    // it the phone is still connected, and at 22 seconds it is forgotten. Counted from the hello,
    // 41 seconds would already have passed here.
    rig.clock.advance(20'000);
    QCOMPARE(rig.state().phase, LinkPhase::connected);
    rig.clock.advance(2'000);
    QCOMPARE(rig.state().phase, LinkPhase::waiting);
    QCOMPARE(rig.noticeTexts(), QStringList({"The phone disconnected."}));
    // The key is still the right one, but a forgotten phone is turned away with 409 until it says
    // hello.
    QCOMPARE(phone.get("/v1/library").status, 409);
    // The invitation stays valid: the phone says hello again.
    QCOMPARE(phone.hello().status, 200);
    QCOMPARE(rig.state().phase, LinkPhase::connected);
  }

  void thePhonesLibraryListFollowsEveryChange() {
    ControllerRig rig;
    rig.addLibraryTrack("a", "Alpha");
    test::runTask(rig.controller->start(owner, {}));
    test::LinkPhonePeer phone = rig.phone();
    phone.hello();
    const auto titles = [&] {
      QStringList found;
      for (const QJsonValue& t : QJsonDocument::fromJson(phone.get("/v1/library").body).array())
        found << t.toObject().value("title").toString();
      return found;
    };
    QCOMPARE(titles(), QStringList({"Alpha"}));
    QCOMPARE(titles(), QStringList({"Alpha"}));  // the same answer again
    rig.addLibraryTrack("b", "Beta");
    QCOMPARE(titles(), QStringList({"Alpha", "Beta"}));
    std::optional<Track> renamed = rig.tracks.byId("a");
    renamed->title = "Gamma";
    rig.db->write("rename", [&] { track_queries::update(rig.db->connection(), *renamed); });
    // The new title also moves the track behind Beta, since the list is ordered by title.
    QCOMPARE(titles(), QStringList({"Beta", "Gamma"}));
    // Saved playback progress is not part of the list: the kept answer stays.
    rig.tracks.saveProgress("b", 12);
    QCOMPARE(titles(), QStringList({"Beta", "Gamma"}));
  }

  void growsTheBatchAndCountsWhatThePhoneTook() {
    ControllerRig rig;
    for (const QString id : {"a", "b", "c", "other"}) rig.addLibraryTrack(id, id.toUpper());
    test::runTask(rig.controller->start(owner, {}));
    rig.controller->sendToPhone({"a", "b"});
    const QString firstBatch = rig.state().outbox->batchId;
    // Track b is in both calls and must appear once. Growing an open batch keeps its order, adds c
    // at the end and gives the batch a new id.
    rig.controller->sendToPhone({"b", "c"});
    QCOMPARE(rig.state().outbox->trackIds, QStringList({"a", "b", "c"}));
    QVERIFY(rig.state().outbox->batchId != firstBatch);

    test::LinkPhonePeer phone = rig.phone();
    phone.hello();
    const QByteArray inbox = phone.get("/v1/inbox").body;
    QVERIFY(inbox.startsWith("{\"batch\":\"" + rig.state().outbox->batchId.toUtf8() +
                             "\",\"tracks\":[{\"id\":\"a\""));
    QCOMPARE(phone.get("/v1/tracks/b").status, 200);
    // The phone may fetch a track that was never queued, but only tracks of the batch count as
    // served, so sentCount stays at 1.
    QCOMPARE(phone.get("/v1/tracks/other").status, 200);
    QCOMPARE(rig.state().outbox->served, QSet<QString>({"b"}));
    QCOMPARE(rig.state().sentCount, 1);

    // A report for the id from before the batch grew must not finish the current batch.
    phone.post("/v1/inbox/" + firstBatch + "/done", "{\"received\":1,\"skipped\":1}");
    QVERIFY(!rig.state().outbox->finished);
    phone.post("/v1/inbox/" + rig.state().outbox->batchId + "/done", "{\"received\":2,\"skipped\":1}");
    QVERIFY(rig.state().outbox->finished);
    QCOMPARE(rig.state().outbox->skipped, 1);
    QCOMPARE(phone.get("/v1/inbox").body, QByteArray("{\"tracks\":[]}"));
    // Once a batch is finished, the next send starts a fresh one instead of growing it, even for a
    // track the old batch held.
    rig.controller->sendToPhone({"c"});
    QCOMPARE(rig.state().outbox->trackIds, QStringList({"c"}));
    QVERIFY(rig.state().outbox->served.isEmpty());
  }

  void gathersArrivalsIntoOneImportAndWritesThePhonesDetails() {
    ControllerRig rig;
    test::runTask(rig.controller->start(owner, {}));
    const QByteArray cover = "\x89PNG cover";
    test::runTask(
        rig.controller->received({rig.inboxFile("one.mp3", "1"), "Unknown", "", "Phone Album", cover}));
    rig.clock.advance(1000);
    test::runTask(
        rig.controller->received({rig.inboxFile("two.mp3", "2"), "Phone Title", "Phone Artist", "", {}}));
    // Each arrival restarts the wait. The first file is now 2499 ms old and the second 1499 ms,
    // and nothing has been imported yet.
    rig.clock.advance(1499);
    QVERIFY(rig.imports.isEmpty());
    // The comma expression moves the clock by 1 ms on every poll. The first poll reaches 1500 ms
    // after the second file, and the later ones give the import time to run.
    QTRY_COMPARE((rig.clock.advance(1), rig.imports.size()), 1);
    QCOMPARE(rig.imports[0], QStringList({rig.inbox() + "/one.mp3", rig.inbox() + "/two.mp3"}));
    QTRY_VERIFY(!rig.state().importing);
    // The newest arrival comes first, while the import above got the paths in order of arrival.
    QCOMPARE(rig.state().received, QStringList({"two.mp3", "one.mp3"}));

    const Track one = *rig.tracks.byId("id-one.mp3");
    QCOMPARE(one.title, QStringLiteral("Tag Title"));  // "Unknown" from the phone says nothing
    QCOMPARE(one.artist, QStringLiteral("Tag Artist"));
    QCOMPARE(one.album, QStringLiteral("Phone Album"));
    QCOMPARE(one.artworkId, ArtworkStore::idOf(cover));
    // The search text has to be rebuilt from the merged values: title and artist from the tags,
    // album from the phone.
    QCOMPARE(one.searchText, QStringLiteral("tag title tag artist phone album"));
    const Track two = *rig.tracks.byId("id-two.mp3");
    QCOMPARE(two.title, QStringLiteral("Phone Title"));
    QCOMPARE(two.artist, QStringLiteral("Phone Artist"));
    // The phone sent an empty album, so the track keeps the one it already had.
    QCOMPARE(two.album, QStringLiteral("Album"));

    // A third file two seconds later is a second import.
    rig.clock.advance(2000);
    test::runTask(rig.controller->received({rig.inboxFile("three.mp3", "3"), "", "", "", {}}));
    rig.clock.advance(1500);
    QTRY_COMPARE(rig.imports.size(), 2);
  }

  // A backlog far larger than one part: the phone's details are taken in a part at a time, over
  // several turns of the event loop, each song's on its own track even where songs before it
  // could not be stored.
  void aLargeBacklogTakesThePhonesDetailsInBoundedTurns() {
    ControllerRig rig;
    test::runTask(rig.controller->start(owner, {}));
    // Three full parts and 17 songs more, so that at least four turns are needed.
    constexpr int kSongs = 3 * int(LinkImporter::kDetailsPerWrite) + 17;
    for (int i = 0; i < kSongs; ++i) {
      const QString name = QStringLiteral("s%1.mp3").arg(i, 4, 10, QLatin1Char('0'));
      test::runTask(rig.controller->received({rig.inboxFile(name, "x"), "Phone " + name, "", "", {}}));
    }
    for (int i = 0; i < kSongs; i += 7)  // gone before the import: they cannot move into the store
      QFile::remove(rig.inbox() + QStringLiteral("/s%1.mp3").arg(i, 4, 10, QLatin1Char('0')));

    int turn = 0;
    QTimer turns;
    turns.setInterval(0);
    // A zero-interval timer fires once per pass of the event loop, so its count serves as the
    // number of the current turn.
    QObject::connect(&turns, &QTimer::timeout, [&] { ++turn; });
    turns.start();
    std::optional<int> importedIn;  // the turn in which the library's import returned
    QMap<int, int> detailsPerTurn;
    QObject::connect(&rig.db->hub(), &ChangeHub::committed, [&](const LibraryChanges& changes) {
      if (rig.imports.isEmpty()) return;
      if (!importedIn) importedIn = turn;  // the stand-in adds its tracks in that turn
      if (turn > *importedIn) detailsPerTurn[turn] += int(changes.ids(RecordType::Track).size());
    });
    rig.clock.advance(LinkImporter::importDelayMs);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.imports.isEmpty() && !rig.state().importing, 20000);

    int written = 0;
    for (auto it = detailsPerTurn.cbegin(); it != detailsPerTurn.cend(); ++it) {
      QVERIFY2(it.value() <= LinkImporter::kDetailsPerWrite, qPrintable(QString::number(it.value())));
      written += it.value();
    }
    // Every seventh file from index 0 was removed, which is kSongs / 7 rounded up. Of 17 songs, 0,
    // 7 and 14 would go: (17 + 6) / 7 = 3, leaving 14.
    const int stored = kSongs - (kSongs + 6) / 7;
    QCOMPARE(written, stored);
    QVERIFY(detailsPerTurn.size() >= 4);
    for (int i = 0; i < kSongs; ++i) {
      const QString name = QStringLiteral("s%1.mp3").arg(i, 4, 10, QLatin1Char('0'));
      const std::optional<Track> track = rig.tracks.byId("id-" + name);
      QCOMPARE(track.has_value(), i % 7 != 0);
      if (track) QCOMPARE(track->title, "Phone " + name);
    }
  }

  void theHostLogsAnUploadedNameAsItIs() {
    ControllerRig rig;
    test::runTask(rig.controller->start(owner, {}));
    test::LinkPhonePeer phone = rig.phone();
    phone.hello();
    QTemporaryDir phoneSide;
    QFile song(phoneSide.filePath("song.mp3"));
    QVERIFY(song.open(QIODevice::WriteOnly));
    song.write("12345");
    song.close();
    // The name holds an encoded line break, which must stay encoded, and %1, which is a
    // placeholder to QString::arg. A log line that inserted the name first and the count in a
    // second arg() call would put the count into the name.
    QCOMPARE(phone.upload({"file=@" + song.fileName() + ";filename=nl%0Aname %1.mp3"}).status, 200);
    QFile log(rig.storage->logsDir() + "/phone-link.log");
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY2(text.contains("host: received nl%0Aname %1.mp3 (1 pending import)"), qPrintable(text));
  }

  void stoppingImportsAtOnceAndOnlyForItsOwner() {
    ControllerRig rig;
    test::runTask(rig.controller->start(owner, {}));
    test::runTask(rig.controller->received({rig.inboxFile("a.mp3", "a"), "", "", "", {}}));
    // Same value as kOwner but another address, so this stop must leave the link running.
    const int other = 0;
    test::runTask(rig.controller->stop(&other));
    QCOMPARE(rig.state().phase, LinkPhase::waiting);
    // The clock has not moved since the file arrived, so the import comes from the stop itself and
    // not from the end of the quiet period.
    test::runTask(rig.controller->stop(owner));
    QCOMPARE(rig.imports.size(), 1);
    QCOMPARE(rig.state(), PhoneLinkState::idleState());
    QVERIFY(!rig.controller->server());
  }

  // The log of an earlier link past 4 MiB goes when a link starts; its size is looked at, and it
  // is deleted, off the UI thread.
  void aStartTrimsTheTransferLogOffTheUiThread() {
    ControllerRig rig;
    const QString path = rig.storage->logsDir() + "/phone-link.log";
    QVERIFY(QDir().mkpath(rig.storage->logsDir()));
    QFile old(path);
    // Resizing makes the file one byte too long without writing 4 MiB of data.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.resize(TransferLog::maxBytes + 1));
    old.close();
    {
      // The watch lives only in this block, so the test's own look at the file size below is not
      // recorded as a call on the main thread.
      test::FileCallWatch watch(rig.storage->logsDir());
      test::runTask(rig.controller->start(owner, {}));
      const QStringList onUi = watch.everyCallOnMainThread();
      QCOMPARE(onUi.filter(QRegularExpression("^(stat|mkdir|unlink)")), QStringList());
    }
    QVERIFY(QFileInfo(path).size() < 4096);  // a new log, with the start's lines
  }

  void importsWhatAnEarlierRunLeftInTheInbox() {
    ControllerRig rig;
    rig.inboxFile(".incoming_1_1.part", "half");
    rig.inboxFile("old.mp3", "old");
    rig.inboxFile("notes.txt", "text");
    {
      test::FileCallWatch watch(rig.inbox());
      test::runTask(rig.controller->start(owner, {}));
      QVERIFY(watch.calls() >= 2);  // the listing and the half-received file
      QCOMPARE(watch.onMainThread(), QStringList());
    }
    QVERIFY(!QFile::exists(rig.inbox() + "/.incoming_1_1.part"));
    rig.clock.advance(1500);
    QTRY_COMPARE(rig.imports.size(), 1);
    // Only the song is imported: the half-received file was deleted at the start, and notes.txt is
    // left out.
    QCOMPARE(rig.imports[0], QStringList({rig.inbox() + "/old.mp3"}));
    // Only once per process.
    test::runTask(rig.controller->retry());
    rig.clock.advance(1500);
    QCOMPARE(rig.imports.size(), 1);
  }

  void aControllerThatGoesWhileTheInboxIsReadStartsNothing() {
    ControllerRig rig;
    rig.inboxFile("old.mp3", "old");
    // The task is held, not run to its end, so the controller can be destroyed while start() is
    // under way. The task must still complete without it.
    qlm::Task<void> starting = rig.controller->start(owner, {});
    rig.controller.reset();
    QTRY_VERIFY(starting.isReady());
    QVERIFY(rig.imports.isEmpty());
  }

  void knowsSongsTheLibraryHolds() {
    ControllerRig rig;
    rig.addLibraryTrack("held", "Held", "12345");
    QFile stray(rig.storage->songsDir() + "/stray.mp3");
    stray.open(QIODevice::WriteOnly);
    stray.write("123");
    stray.close();
    // Name and size both have to match: the same name with 6 bytes is another song.
    QVERIFY(rig.controller->isKnownSong("held.mp3", 5));
    QVERIFY(!rig.controller->isKnownSong("held.mp3", 6));
    QVERIFY(!rig.controller->isKnownSong("stray.mp3", 3));  // stored, but no track uses it
  }
};

QTEST_GUILESS_MAIN(PhoneLinkControllerTest)
#include "phone_link_controller_test.moc"

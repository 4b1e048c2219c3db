/*
 * Runs small generated audio files through the import of a throw-away library and compares what is
 * left: track records, files in the song folder, import events and notice texts. A test lays files
 * in a temporary folder, drives the scan service's tasks to their end on the event loop, then
 * checks that records and song files agree. Cancels, locks and counters hook into the service's
 * state changes or a polling timer, so they act in the middle of a running import. Failures come
 * from SQL triggers, a second lock holder, damaged pages or size limits, and are often followed by
 * a stray import that stands for the next start.
 */
#include <unistd.h>
#include <QtTest>

#include <cstdio>

#include "core/db/library_event_queries.h"
#include "core/db/track_queries.h"
#include "core/db/track_repository.h"
#include "core/storage/app_storage.h"
#include "core/telemetry/analytics.h"
#include "core/utils/clock.h"
#include "features/library/artwork_store.h"
#include "features/library/scan/duration_prober.h"
#include "features/library/scan/scan_service.h"
#include "features/library/scan/scan_status.h"
#include "shared/notices/notice_service.h"
#include "support/audio_fixtures.h"
#include "support/damaged_library.h"
#include "support/fake_http_server.h"
#include "support/file_call_watch.h"
#include "support/file_size_limit.h"
#include "support/full_disk_vfs.h"
#include "support/library_connections.h"
#include "support/loopback_telemetry.h"
#include "support/run_task.h"
#include "support/sqlite_lock_holder.h"
#include "support/temp_app_env.h"

using namespace qlm;

namespace {

/// A throw-away library with every collaborator of the import, as start-up wires them.
struct ImportRig {
  /// `prepare` gets the support folder before the library is opened (to lay a file there);
  /// `telemetry` says where the usage events go (nowhere by default); `waitLimit` bounds the wait
  /// for a library that another program holds.
  explicit ImportRig(const std::function<void(const QString&)>& prepare = {},
                     const TelemetryConfig& telemetry = {},
                     std::chrono::milliseconds waitLimit = ScanService::libraryWaitLimit)
      : prepared(run(prepare)),
        analytics(telemetry),
        scan(*storage, *db, *artwork, notices, prober, analytics, waitLimit) {}

  // Members are initialised in the order of declaration, whatever the constructor's list says. The
  // folders have to exist first, because the lines below open the library, the storage and the
  // artwork inside them.
  test::TempAppEnv env;
  // The value itself carries nothing: initialising it is what calls `prepare`, after the folders
  // exist and before `db` opens the library file. Moving it below `db` would lay the file too
  // late.
  bool prepared;
  std::shared_ptr<LibraryDatabase> db = openAppRealm(env.folders().supportDir());
  std::shared_ptr<AppStorage> storage = AppStorage::open(env.folders());
  std::shared_ptr<ArtworkStore> artwork =
      QCoro::waitFor(ArtworkStore::open(env.folders().supportDir() + "/artwork"));
  NoticeService notices;
  TrackRepository tracks{*db};
  SystemClock clock;
  // The callback reads `storage` through `this` at each call, so the rig must stay where it was
  // built while the prober lives.
  DurationProber prober{tracks, clock, [this](const QString& p) { return storage->resolve(p); }};
  Analytics analytics;
  // It works on the services above, so it is declared after them: members are destroyed in reverse
  // order and the scan goes before what it refers to.
  ScanService scan;
  // Listens from the construction of the rig on and is not cleared, so the texts of several
  // imports in one test add up.
  QSignalSpy shown{&notices, &NoticeService::noticeShown};

  // The body of a destructor runs before the members go, so the prober has ended its measuring
  // while the repository, clock and storage it works with are still there.
  ~ImportRig() { test::runTask(prober.close()); }

  QList<Track> all() const { return tracks.all()->toList(); }
  // Gives the first track with exactly this title, or nullopt; a test that dereferences the answer
  // counts on the track being there.
  std::optional<Track> titled(const QString& title) const {
    for (const Track& t : all())
      if (t.title == title) return t;
    return std::nullopt;
  }
  // The first argument of each notice signal, in the order shown. Tests that import more than once
  // therefore look at the last entry or at the whole list.
  QStringList noticeTexts() const {
    QStringList texts;
    for (const auto& args : shown) texts << args.at(0).toString();
    return texts;
  }
  // Hidden files are listed too, so a copy left behind under a name starting with a dot also
  // upsets the counts.
  QStringList songFiles() const { return QDir(storage->songsDir()).entryList(QDir::Files | QDir::Hidden); }
  // Always answers true, only so that it can initialise a member and thereby run at that point of
  // the construction.
  bool run(const std::function<void(const QString&)>& prepare) {
    if (prepare) prepare(env.folders().supportDir());
    return true;
  }
  /// Every song file has its record.
  bool everySongRecorded() const {
    // Records hold song paths relative to the storage, so `t01.wav` in the folder is looked up as
    // `/songs/t01.wav`.
    for (const QString& name : songFiles())
      if (!track_queries::anyWithFilePath(db->connection(), "/songs/" + name)) return false;
    return true;
  }
  int importEvents() const {
    int n = 0;
    // The comparison adds 1 for an import event and 0 for any other kind.
    for (const LibraryEvent& e : library_event_queries::since(db->connection(), 0)) n += e.kind == "import";
    return n;
  }
};

// A song in its place in the song folder (not one being copied there) that no track uses yet.
bool songStoredWithoutRecord(const ImportRig& rig) {
  // Unlike `songFiles`, this leaves hidden entries out, so only songs under a visible name count.
  for (const QString& name : QDir(rig.storage->songsDir()).entryList(QDir::Files))
    if (!track_queries::anyWithFilePath(rig.db->connection(), "/songs/" + name)) return true;
  return false;
}

// Hands the path back so that the call can stand inside the expression that uses the folder.
QString makeDir(const QString& path) {
  QDir().mkpath(path);
  return path;
}

/// Renames `path` to the same folder under `rawName`, bytes that need not be UTF-8.
void renameToRawName(const QString& path, const QByteArray& rawName) {
  // The rename is done on bytes with the system call, because a QString cannot carry a name such
  // as `caf\xe9.mp3` unchanged. The folder part is still encoded by Qt.
  const QByteArray from = QFile::encodeName(path);
  const QByteArray to = QFile::encodeName(QFileInfo(path).absolutePath()) + '/' + rawName;
  // In a helper a failed check returns from the helper only: the test is marked as failed but its
  // next lines still run.
  QCOMPARE(::rename(from.constData(), to.constData()), 0);
}

/// Another program that takes the library's write lock once the import has recorded its first
/// batch. Taking it runs the event loop, so a progress told meanwhile takes nothing more.
struct LockAfterFirstBatch {
  explicit LockAfterFirstBatch(const ImportRig& rig) : rig(rig) {}
  void onProgress(const ScanProgress& now) {
    // 12 is the size of the first batch, so the list of files must be longer than that for the
    // lock to meet work still to be recorded.
    if (now.processed != 12 || taking) return;
    // Set before the holder is made, since its construction runs the event loop and may lead back
    // into this method. Set afterwards, the nested call would make a second holder.
    taking = true;
    holder.emplace(rig.db->connection().path(), test::SqliteLockHolder::Kind::writers);
  }
  // False until the holder is completely made, so a waiting state told while the lock is still
  // being taken is not answered too early.
  bool holding() const { return holder && holder->holding(); }
  void release() {
    if (holder) holder->release();
  }

  const ImportRig& rig;
  bool taking = false;
  // Empty until the first batch is recorded; the lock is taken by constructing the holder in
  // place.
  std::optional<test::SqliteLockHolder> holder;
};

/// `count` copies of one short tone named t01.wav, t02.wav, ... in `folder`.
void copiesOfATone(const QString& folder, int count) {
  // The first file is encoded once and the others are byte copies, so they differ in name only. An
  // import that treated equal contents as one song would fail the counts of the tests using them.
  makeDir(folder);
  const QString first = folder + "/t01.wav";
  QVERIFY(test::makeAudioFile(first, 0.2));
  for (int i = 2; i <= count; ++i)
    QVERIFY(QFile::copy(first, folder + QString("/t%1.wav").arg(i, 2, 10, QChar('0'))));
}

}  // namespace

// A test that imports builds its own rig and source folder, so nothing carries over from one test
// to the next and they can be run singly.
class ScanServiceTest : public QObject {
  Q_OBJECT
 private slots:
  void importsAFolderOfEveryAcceptedFormatAndNothingTwice() {
    ImportRig rig;
    QTemporaryDir source;
    const QString red = test::writeCoverFile(source.filePath("red.png"), Qt::red);
    const QString blue = test::writeCoverFile(source.filePath("blue.png"), Qt::blue);
    QStringList formats = test::audioFormats();
    // Files at even positions lie directly in `albums`, those at odd ones in a folder of their own
    // below `albums/deep`, so the walk has to go down several levels. Track number and length also
    // follow the position, which ties each record to its file.
    for (int i = 0; i < formats.size(); ++i) {
      const QString& f = formats[i];
      const QString dir = makeDir(source.filePath(i % 2 ? "albums/deep/" + f : "albums"));
      QJsonObject tags{{"title", "Song " + f},
                       {"artist", "Artist " + f},
                       {"album", "Album"},
                       {"genres", QJsonArray{"Genre " + f}},
                       {"track", i + 1}};
      // The first four formats share the red cover and the later ones the blue, so that several
      // tracks carry the same picture.
      if (f != "wav") tags["cover"] = i < 4 ? red : blue;
      QVERIFY(test::makeAudioFile(dir + "/song." + f, 1.0 + i * 0.25, tags));
    }
    QFile notes(source.filePath("albums/notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    // One link leads to a song and one to the folder holding songs. The total of 9 checked below
    // leaves no room for a song reached a second time through either.
    QVERIFY(QFile::link(source.filePath("albums/song.mp3"), source.filePath("linked.mp3")));
    QVERIFY(QFile::link(source.filePath("albums"), source.filePath("linked-albums")));

    test::runTask(rig.scan.scanWhenFree({source.path()}, "folder"));

    const QList<Track> tracks = rig.all();
    QCOMPARE(tracks.size(), formats.size());
    QSet<QString> artworkIds;
    for (int i = 0; i < formats.size(); ++i) {
      const QString& f = formats[i];
      const std::optional<Track> t = rig.titled("Song " + f);
      QVERIFY2(t, qPrintable(f));
      QCOMPARE(t->artist, "Artist " + f);
      QCOMPARE(t->album, QString("Album"));
      QCOMPARE(t->genre, "Genre " + f);
      QCOMPARE(t->trackNumber, i + 1);
      // Allows 100 ms of encoder rounding: the file at position 4 is made 2.0 s long and must
      // measure more than 1900 ms.
      QVERIFY2(t->durationMs > 900 + i * 250, qPrintable(f + " " + QString::number(t->durationMs)));
      QVERIFY(t->filePath.startsWith("/songs/song"));
      QVERIFY(QFile::exists(rig.storage->resolve(t->filePath)));
      QCOMPARE(t->searchText, QString("song %1 artist %1 album").arg(f));
      // The aiff and aif files are made with a cover tag like the others, yet their tracks are
      // expected to have no picture; wav was given none.
      const bool pictureKept = f != "wav" && f != "aiff" && f != "aif";
      QCOMPARE(t->artworkId.isEmpty(), !pictureKept);
      if (pictureKept) {
        // The id follows from the picture, so equal covers in files of different formats must lead
        // to the same id.
        QCOMPARE(t->artworkId, ArtworkStore::idOf(test::coverImage(i < 4 ? Qt::red : Qt::blue)));
        artworkIds << t->artworkId;
      }
    }
    QCOMPARE(artworkIds.size(), 2);
    QCOMPARE(QDir(rig.artwork->folder()).entryList(QDir::Files).size(), 2);  // one file per picture
    QCOMPARE(rig.importEvents(), formats.size());
    QCOMPARE(rig.noticeTexts(), QStringList{QString("%1 Tracks Added").arg(formats.size())});
    // The numbers are written out, so they must change together with the list that `audioFormats`
    // gives.
    QCOMPARE(rig.scan.state(), (ScanProgress{.processed = 9, .total = 9, .added = 9}));

    // The same folder again: neither a record nor a copy may be added, though the sources still
    // lie at their old paths.
    test::runTask(rig.scan.scanWhenFree({source.path()}, "folder"));
    QCOMPARE(rig.all().size(), formats.size());
    QCOMPARE(QDir(rig.storage->songsDir()).entryList(QDir::Files).size(), formats.size());
    QCOMPARE(rig.noticeTexts().last(), QString("Import finished: 0 new, 9 already in the library"));
  }

  void batchesOfTwelvePublishProgressAndReportTheBucket() {
    test::FakeHttpServer server;
    ImportRig rig({}, test::loopbackTelemetry(server, "A-EU-5"));
    QTemporaryDir source;
    copiesOfATone(source.filePath("many"), 25);
    // The live list is kept for the whole import, so that its change signals can be counted.
    const auto list = rig.tracks.all();
    QSignalSpy listChanges(list.get(), &LiveTrackResults::listChanged);
    QList<int> processed;
    QList<int> connections;  // one connection records every batch, beside the UI's
    const QString file = rig.db->connection().path();
    connect(&rig.scan, &ScanService::stateChanged, this, [&] {
      // Leaves out the states before the first batch and the final one, where `scanning` is false;
      // what remains is one entry for each finished batch.
      if (rig.scan.state().scanning && rig.scan.state().processed > 0) {
        processed << rig.scan.state().processed;
        connections << test::connectionsTo(file);
      }
    });
    QVERIFY(test::runTask(rig.scan.scanPaths({source.filePath("many")}, "drop")));
    // 25 songs make two full batches and a rest of one: 12, 24, 25.
    QCOMPARE(processed, (QList<int>{12, 24, 25}));
    QCOMPARE(connections, (QList<int>{2, 2, 2}));
    QCOMPARE(test::connectionsTo(file), 1);  // closed with the scan
    // The list follows the database through the event loop, so it may reach 25 only after the scan
    // has returned.
    QTRY_COMPARE(list->size(), 25);
    QVERIFY2(listChanges.size() <= 3, qPrintable(QString::number(listChanges.size())));  // one per batch
    QCOMPARE(rig.noticeTexts(), QStringList{"25 Tracks Added"});
    // The usage event is sent apart from the scan, so the request is waited for; the rig's
    // telemetry settings point it at the local server.
    QTRY_COMPARE(server.requests().size(), 1);
    const QJsonObject event =
        QJsonDocument::fromJson(server.requests().first().body).array().first().toObject();
    QCOMPARE(event["eventName"].toString(), QString("import_finished"));
    // Only a range leaves the program, not the exact count: 25 added songs are reported as
    // `10-99`.
    QCOMPARE(event["props"].toObject(), (QJsonObject{{"source", "drop"}, {"added", "10-99"}}));
  }

  // The storage waits for the disk once per store: the first batch is stored alone, small songs
  // many batches at a time, large ones four batches at a time.
  void storesAreSizedByTheirSongs_data() {
    // Sizes are given in bytes, so `100 << 10` is 100 KiB and `5 << 20` is 5 MiB. `from` is the
    // position of the next song to store, `stored` the number of songs expected in that store.
    QTest::addColumn<qint64>("songBytes");
    QTest::addColumn<int>("songs");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("stored");
    QTest::newRow("the first batch") << qint64(100 << 10) << 10000 << 0 << 12;
    // 192 songs are 16 batches and come to 18.75 MiB.
    QTest::newRow("small songs") << qint64(100 << 10) << 10000 << 12 << 192;
    // 60 songs are five batches and come to 30 MiB; the store ends on a whole batch.
    QTest::newRow("medium songs") << qint64(512 << 10) << 1000 << 12 << 60;
    // 48 songs are four batches, taken although they come to 240 MiB.
    QTest::newRow("large songs") << qint64(5 << 20) << 1000 << 12 << 48;
    // From position 96 only 4 of the 100 songs are left, so the store ends inside a batch.
    QTest::newRow("the end of the list") << qint64(100 << 10) << 100 << 96 << 4;
  }
  void storesAreSizedByTheirSongs() {
    QFETCH(qint64, songBytes);
    QFETCH(int, songs);
    QFETCH(int, from);
    QFETCH(int, stored);
    // Works on the list of sizes alone, so thousands of songs can be tried without a file.
    QCOMPARE(ScanService::storeChunkAt(QList<qint64>(songs, songBytes), from), stored);
  }

  void aCancelStopsAfterTheCurrentBatchAndKeepsWhatWasAdded() {
    ImportRig rig;
    QTemporaryDir source;
    copiesOfATone(source.filePath("many"), 25);
    // Cancel as soon as the first copy lies in the song folder, in the middle of the first batch.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      if (!QDir(rig.storage->songsDir()).isEmpty()) rig.scan.cancelScan();
    });
    // An interval of 0 fires whenever the event loop has nothing else to do. It therefore runs
    // between the steps of the import, and may ask for the cancel many times over.
    poll.start(0);
    // A cancelled scan still gives true: it did run, and only the notice and the state tell that
    // it stopped early.
    QVERIFY(test::runTask(rig.scan.scanPaths({source.filePath("many")}, "drop")));
    poll.stop();
    QCOMPARE(rig.all().size(), 12);
    // The batch under way is finished, and the total still counts all 25 files.
    QCOMPARE(rig.scan.state(), (ScanProgress{.processed = 12, .total = 25, .added = 12}));
    QCOMPARE(rig.noticeTexts(), QStringList{"Import cancelled — 12 tracks were already added"});
  }

  // The songs of an import under way lie in the song folder before their records are written;
  // the strays of a start that comes meanwhile are not these.
  void straysWaitForTheImportUnderWay() {
    ImportRig rig;
    QTemporaryDir source;
    copiesOfATone(source.filePath("many"), 25);
    // This warning is how the stray import reports songs it found. It would mean that songs of the
    // running import were taken for strays, so it fails the test.
    QTest::failOnWarning(QRegularExpression("in the store had no track"));
    std::optional<Task<void>> strays;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      // Started once, at the moment when a stored song has no record yet. The task is kept in the
      // optional so that it lives until it can be awaited after the scan.
      if (!strays && songStoredWithoutRecord(rig)) strays.emplace(rig.scan.importStrays());
    });
    poll.start(0);
    QVERIFY(test::runTask(rig.scan.scanPaths({source.filePath("many")}, "drop")));
    poll.stop();
    // Without this the test would pass even if the timer had never met a stored song without a
    // record.
    QVERIFY(strays);
    test::runTask(std::move(*strays));
    QCOMPARE(rig.all().size(), 25);
    QCOMPARE(rig.songFiles().size(), 25);
    // One event for each song shows that none was recorded by both the scan and the stray import.
    QCOMPARE(rig.importEvents(), 25);
    QCOMPARE(rig.noticeTexts(), QStringList{"25 Tracks Added"});
  }

  void aCancelWhileTheNextBatchIsStoredAheadRemovesItsCopies() {
    ImportRig rig;
    QTemporaryDir source;
    copiesOfATone(source.filePath("many"), 25);
    // The first progress comes once the first batch is recorded; the second is being stored then.
    connect(&rig.scan, &ScanService::stateChanged, this, [&] {
      if (rig.scan.state().processed == 12) rig.scan.cancelScan();
    });
    // Set up before the scan, so that it sees the first copy too.
    test::FileCallWatch watch(rig.storage->songsDir());
    QVERIFY(test::runTask(rig.scan.scanPaths({source.filePath("many")}, "drop")));
    QCOMPARE(watch.onMainThread(), QStringList());  // the copies went on a worker
    // Twelve calls belong to the first batch; one more shows that storing the second had begun, so
    // there was a copy to remove.
    QVERIFY(watch.calls() >= 13);
    QCOMPARE(rig.all().size(), 12);
    QCOMPARE(rig.songFiles().size(), 12);
    // Cuts off `/songs/`, which is 7 characters long, to compare bare file names.
    for (const Track& t : rig.all()) QVERIFY(rig.songFiles().contains(t.filePath.mid(7)));
    // The scan copies, so removing the copies of the second batch must leave all 25 sources in
    // place.
    QCOMPARE(QDir(source.filePath("many")).entryList(QDir::Files).size(), 25);
    QCOMPARE(rig.noticeTexts(), QStringList{"Import cancelled — 12 tracks were already added"});
  }

  // After the first batch the storage takes four batches at a time: a cancel after the first
  // batch of such a store leaves neither its other batches nor the store ahead of it behind.
  void aCancelInsideALargerStoreRemovesEveryCopyNotRecorded() {
    ImportRig rig;
    QTemporaryDir source;
    copiesOfATone(source.filePath("many"), 80);
    connect(&rig.scan, &ScanService::stateChanged, this, [&] {
      // 24 is the first batch, stored alone, and the first batch of the larger store after it.
      // Songs of that store past the 24th may already be copied at this moment.
      if (rig.scan.state().processed == 24) rig.scan.cancelScan();
    });
    QVERIFY(test::runTask(rig.scan.scanPaths({source.filePath("many")}, "drop")));
    QCOMPARE(rig.all().size(), 24);
    QCOMPARE(rig.songFiles().size(), 24);
    QVERIFY(rig.everySongRecorded());
    QCOMPARE(QDir(source.filePath("many")).entryList(QDir::Files).size(), 80);
    QCOMPARE(rig.noticeTexts(), QStringList{"Import cancelled — 24 tracks were already added"});
  }

  // A failure in a later batch of a larger store keeps the songs of that batch for the next
  // start and removes the copies of the batches after it.
  void aFailureInsideALargerStoreKeepsItsBatchAndRemovesTheRest() {
    ImportRig rig;
    QTemporaryDir source;
    copiesOfATone(source.filePath("many"), 80);
    // The 31st insert is refused, because 30 tracks are there by then. That falls in the third
    // batch: 24 songs from two whole batches and 6 of its own.
    rig.db->connection().exec(
        "CREATE TRIGGER crash BEFORE INSERT ON Track WHEN (SELECT count(*) FROM Track) >= 30 "
        "BEGIN SELECT RAISE(ABORT, 'simulated crash'); END");
    QVERIFY_THROWS_EXCEPTION(DbError, test::runTask(rig.scan.scanPaths({source.filePath("many")}, "drop")));
    // The tracks recorded before the refused insert stay, also the 6 from the broken batch; the
    // failure does not undo them.
    QCOMPARE(rig.all().size(), 30);
    for (const Track& t : rig.all()) QVERIFY(QFile::exists(rig.storage->resolve(t.filePath)));
    QCOMPARE(rig.songFiles().size(), 36);  // three batches recorded or tried; the rest removed again
    rig.db->connection().exec("DROP TRIGGER crash");
    // 36 files less 30 records leaves 6. The test also fails if this warning does not come.
    QTest::ignoreMessage(QtWarningMsg, "import: 6 song(s) in the store had no track");
    test::runTask(rig.scan.importStrays());
    // 36 songs are in the library by now, so this import has to add the other 44 without doubling
    // any.
    QVERIFY(test::runTask(rig.scan.scanPaths({source.filePath("many")}, "drop")));
    QCOMPARE(rig.all().size(), 80);
    QCOMPARE(rig.songFiles().size(), 80);
  }

  void aFailureInTheMiddleOfABatchLeavesNoTrackWithoutItsSongAndLosesNoSong() {
    ImportRig rig;
    QTemporaryDir source;
    copiesOfATone(source.filePath("many"), 25);
    // In the file itself, so that the connection that records the import meets it too.
    rig.db->connection().exec(
        "CREATE TRIGGER crash BEFORE INSERT ON Track WHEN (SELECT count(*) FROM Track) >= 5 "
        "BEGIN SELECT RAISE(ABORT, 'simulated crash'); END");
    // The caller gets the database error as an exception, and the user is told through the notice
    // as well.
    QVERIFY_THROWS_EXCEPTION(DbError, test::runTask(rig.scan.scanPaths({source.filePath("many")}, "drop")));
    QCOMPARE(rig.noticeTexts(),
             QStringList{"Import stopped — 5 tracks were added. The library could not be saved"});
    // The sixth insert was refused, and the five before it keep their records and their files.
    QCOMPARE(rig.all().size(), 5);
    for (const Track& t : rig.all()) QVERIFY(QFile::exists(rig.storage->resolve(t.filePath)));
    QCOMPARE(rig.songFiles().size(), 12);  // the first batch; the one stored ahead is removed again
    // The connection that recorded the import must be closed on the way out of a failure too,
    // leaving only the library's own.
    QCOMPARE(test::connectionsTo(rig.db->connection().path()), 1);

    // The next start finds the stored songs without a track, and importing again adds the rest.
    rig.db->connection().exec("DROP TRIGGER crash");
    // 12 stored songs less 5 recorded ones. The trigger had to go first, or the inserts would be
    // refused again.
    QTest::ignoreMessage(QtWarningMsg, "import: 7 song(s) in the store had no track");
    test::runTask(rig.scan.importStrays());
    QCOMPARE(rig.all().size(), 12);
    QVERIFY(test::runTask(rig.scan.scanPaths({source.filePath("many")}, "drop")));
    QCOMPARE(rig.all().size(), 25);
    QCOMPARE(rig.songFiles().size(), 25);
    // 25 files less the 12 already there after the strays came in.
    QCOMPARE(rig.noticeTexts().last(), QString("Import finished: 13 new, 12 already in the library"));
  }

  // Another program locks the library in the middle of an import: the import waits, says so, and
  // once the lock goes every file is imported, once.
  void aLibraryLockedDuringAnImportIsWaitedForAndEveryFileGoesIn() {
    ImportRig rig;
    QTemporaryDir source;
    copiesOfATone(source.filePath("many"), 30);
    LockAfterFirstBatch other(rig);
    QStringList seen;
    connect(&rig.scan, &ScanService::stateChanged, this, [&] {
      const ScanProgress& now = rig.scan.state();
      // Comes before the test for waiting, because this call is what takes the lock.
      other.onProgress(now);
      // The lock is released only after the import has said that it waits; released earlier,
      // nothing would show that it noticed the lock.
      if (now.waitingForLibrary && other.holding()) {
        seen << scanProgressText(now);
        other.release();
      }
    });
    QVERIFY(test::runTask(rig.scan.scanPaths({source.filePath("many")}, "drop")));
    // Told once, however often the import tries the library again while it waits.
    QCOMPARE(seen, QStringList{"Waiting for the library"});
    QCOMPARE(rig.all().size(), 30);
    QCOMPARE(rig.importEvents(), 30);
    QVERIFY(rig.everySongRecorded());
    QCOMPARE(rig.noticeTexts(), QStringList{"30 Tracks Added"});
  }

  // Cancel while the import waits for the library: it ends as a cancel, and no song it copied is
  // left without its record.
  void aCancelWhileWaitingForTheLibraryEndsTheImport() {
    ImportRig rig;
    QTemporaryDir source;
    copiesOfATone(source.filePath("many"), 30);
    LockAfterFirstBatch other(rig);
    connect(&rig.scan, &ScanService::stateChanged, this, [&] {
      const ScanProgress& now = rig.scan.state();
      other.onProgress(now);
      // States go on being told while the cancel is under way, so `cancelling` keeps it from being
      // asked for again.
      if (now.waitingForLibrary && !now.cancelling) rig.scan.cancelScan();
    });
    QVERIFY(test::runTask(rig.scan.scanPaths({source.filePath("many")}, "drop")));
    QCOMPARE(rig.noticeTexts(), QStringList{"Import cancelled — 12 tracks were already added"});
    // The lock is still held here, which proves that the cancel ended the wait and not a freed
    // library.
    QVERIFY(other.holding());
    other.release();
    QCOMPARE(rig.all().size(), 12);
    // The songs copied for later batches are gone again, unlike after a wait that ran out, where
    // they are kept.
    QCOMPARE(rig.songFiles().size(), 12);
    QVERIFY(rig.everySongRecorded());
    QVERIFY(rig.scan.isFree());
  }

  // Another program holds the library beyond the import's wait: the import stops, keeps every
  // song it copied (the chunk stored ahead too) for the next start, and says how many files are
  // not in the library.
  void aLibraryHeldBeyondTheWaitKeepsTheCopiedSongsForTheNextStart() {
    // With a limit of 0 the import gives up without waiting, which keeps the test short.
    ImportRig rig({}, {}, std::chrono::milliseconds(0));
    QTemporaryDir source;
    copiesOfATone(source.filePath("many"), 30);
    // Taken before the scan, so not even the first batch can be recorded and the notice counts 0
    // added and all 30 files as not imported.
    test::SqliteLockHolder holder(rig.db->connection().path(), test::SqliteLockHolder::Kind::writers);
    QVERIFY(holder.holding());
    QVERIFY_THROWS_EXCEPTION(DbError, test::runTask(rig.scan.scanPaths({source.filePath("many")}, "drop")));
    QCOMPARE(
        rig.noticeTexts(),
        QStringList{"Import stopped — 0 tracks were added. Another program kept the library locked, so 30 "
                    "files were not imported. The songs copied so far are added at the next start."});
    // The first batch of 12 and the 18 songs stored ahead of it all stay.
    QCOMPARE(rig.songFiles().size(), 30);
    // The rig's limit of 0 holds for the stray import too, so the lock must be gone before it
    // runs.
    holder.release();
    QTest::ignoreMessage(QtWarningMsg, "import: 30 song(s) in the store had no track");
    test::runTask(rig.scan.importStrays());
    QCOMPARE(rig.all().size(), 30);
  }

  void aLibraryKnownToBeDamagedTakesNoSongIn() {
    ImportRig rig;
    QTemporaryDir source;
    copiesOfATone(source.filePath("few"), 3);
    rig.db->connection().markDamaged("found by the check");  // as the quick check reports it
    // Both direct calls throw to their caller, while `scanWhenFree` ends normally and leaves only
    // the notice. That is why the latter is run without expecting an exception.
    QVERIFY_THROWS_EXCEPTION(DbError, test::runTask(rig.scan.scanPaths({source.filePath("few")}, "drop")));
    QVERIFY_THROWS_EXCEPTION(
        DbError, test::runTask(rig.scan.storeAndImport({source.filePath("few/t01.wav")}, "cloud", true)));
    test::runTask(rig.scan.scanWhenFree({source.filePath("few")}, "drop"));  // told, not thrown
    QVERIFY(rig.songFiles().isEmpty());
    QVERIFY(QFile::exists(source.filePath("few/t01.wav")));  // the move did not take it
    // One notice for each of the three attempts.
    QCOMPARE(rig.noticeTexts(), QStringList(3, "The library database is damaged"));
    // A refused import must also give the service back, or later ones would wait for it.
    QVERIFY(rig.scan.isFree());
  }

  void damageFoundWhileRecordingLeavesNoSongWithoutItsRecord() {
    // Runs before the library is opened, so the damage lies in the file from the start. It is in
    // the index on file paths, which the import meets only when it gets to work on the records.
    ImportRig rig([](const QString& support) {
      const QString file = support + "/db/library.sqlite";
      QDir().mkpath(support + "/db");
      test::writeLibraryFile(file, 300);
      test::damagePage(file, test::filePathIndexPage(file));
    });
    QTemporaryDir source;
    // Two more than a batch, so that there are songs beyond the first batch to be cleared away as
    // well.
    copiesOfATone(source.filePath("many"), 14);
    QVERIFY_THROWS_EXCEPTION(DbError, test::runTask(rig.scan.scanPaths({source.filePath("many")}, "drop")));
    QVERIFY(rig.db->isDamaged());
    // Other failures keep the copied songs for the next start. With a damaged library they are all
    // removed, and the sources remain the place where the songs are.
    QVERIFY2(rig.songFiles().isEmpty(), qPrintable(rig.songFiles().join(", ")));
    QCOMPARE(rig.noticeTexts(), QStringList{"The library database is damaged"});
  }

  void aFullLibraryDiskIsToldAsFullAndLeavesNoSongWithoutItsRecord() {
    ImportRig rig;
    QTemporaryDir source;
    copiesOfATone(source.filePath("many"), 72);
    // The library's files may not grow: the first records that need room find the "disk" full.
    test::FullDiskVfs fullDisk;
    QVERIFY_THROWS_EXCEPTION(DbError, test::runTask(rig.scan.scanPaths({source.filePath("many")}, "drop")));
    QCOMPARE(rig.noticeTexts(), QStringList{"You don't have enough storage"});
    // Shows that the limit really struck before the import was through; otherwise the remaining
    // checks would say nothing.
    QVERIFY(rig.songFiles().size() < 72);
    QVERIFY(rig.everySongRecorded());
    // A full disk is a passing state and must not mark the library as damaged, which would refuse
    // later imports.
    QVERIFY(!rig.db->isDamaged());
  }

  void namesThatAreNotUtf8AreCountedAsNotImported() {
    ImportRig rig;
    QTemporaryDir source;
    makeDir(source.filePath("mixed"));
    QVERIFY(test::makeAudioFile(source.filePath("mixed/good.mp3"), 0.2));
    QVERIFY(test::makeAudioFile(source.filePath("mixed/bad.mp3"), 0.3));
    renameToRawName(source.filePath("mixed/bad.mp3"), "caf\xe9.mp3");  // Latin-1, not UTF-8
    // A name that cannot be decoded is shown with U+FFFD in place of the bad byte, and this is the
    // form the warning uses.
    const QString shown = source.filePath("mixed/caf\uFFFD.mp3");
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable("import: could not import " + shown + ": its name is not valid UTF-8"));
    QVERIFY(test::runTask(rig.scan.scanPaths({source.filePath("mixed")}, "folder")));
    QCOMPARE(rig.all().size(), 1);
    QCOMPARE(rig.noticeTexts().last(),
             QString("Import finished: 1 new, 0 already in the library, 1 could not be imported"));

    // Picked alone, the file's name reaches us already turned into U+FFFD.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable("import: could not import " + shown + ": its name is not valid UTF-8"));
    // No file on disk has this name, since the real one holds the byte E9. It must still be
    // counted and reported as a name that cannot be used, not passed over like a path that does
    // not exist.
    QVERIFY(test::runTask(rig.scan.scanPaths({shown}, "files")));
    QCOMPARE(rig.noticeTexts().last(),
             QString("Import finished: 0 new, 0 already in the library, 1 could not be imported"));
    ::unlink(QFile::encodeName(source.filePath("mixed/")) + "caf\xe9.mp3");  // beyond QTemporaryDir's reach
  }

  void straysWhoseNamesCannotBeStoredAreRenamedOnceAndRecorded() {
    ImportRig rig;
    const QString songs = rig.storage->songsDir();
    // Made directly in the song folder, past the import, so both files are strays from the
    // beginning.
    QVERIFY(test::makeAudioFile(songs + "/a.mp3", 0.2, {{"title", "Latin"}}));
    renameToRawName(songs + "/a.mp3", "caf\xe9.mp3");
    QVERIFY(test::makeAudioFile(songs + "/back\\slash.mp3", 0.3, {{"title", "Slash"}}));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^storage: renamed the song .* to caf_.mp3"));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^storage: renamed the song back.slash.mp3 to back_slash.mp3"));
    QTest::ignoreMessage(QtWarningMsg, "import: 2 song(s) in the store had no track");
    test::runTask(rig.scan.importStrays());
    QCOMPARE(rig.titled("Latin")->filePath, QString("/songs/caf_.mp3"));
    QCOMPARE(rig.titled("Slash")->filePath, QString("/songs/back_slash.mp3"));
    // `entryList` sorts by name, which gives this order. Only the new names are left, so the files
    // were renamed and not copied.
    QCOMPARE(rig.songFiles(), (QStringList{"back_slash.mp3", "caf_.mp3"}));

    // The next start finds nothing to do: no copy, no new record.
    test::runTask(rig.scan.importStrays());
    // The new names can be stored, so the second run finds a record for each file and leaves them
    // alone.
    QCOMPARE(rig.all().size(), 2);
    QCOMPARE(rig.songFiles().size(), 2);
  }

  void aTrackKnownByItsSourcePathIsRelinkedToTheStoredCopy() {
    ImportRig rig;
    QTemporaryDir source;
    const QString file = source.filePath("kept.flac");
    QVERIFY(test::makeAudioFile(file, 0.5, {{"title", "Kept"}}));
    Track old;
    old.id = "old-id";
    // The record points at the file outside the song folder, the very path that is imported below;
    // this is what the import recognises it by.
    old.filePath = file;
    old.title = "Old";
    old.playCount = 5;
    old.isFavorite = true;
    old.artworkId = "keep";
    rig.db->write("seed", [&] { track_queries::insert(rig.db->connection(), old); });
    QVERIFY(test::runTask(rig.scan.scanPaths({file}, "open_with")));
    const Track t = rig.tracks.byId("old-id").value();
    // The path and the title come from the import, while the id, play count, favourite mark and
    // picture stay as they were.
    QCOMPARE(t.filePath, QString("/songs/kept.flac"));
    QCOMPARE(t.title, QString("Kept"));
    QCOMPARE(t.playCount, 5);
    QVERIFY(t.isFavorite);
    QCOMPARE(t.artworkId, QString("keep"));
    QCOMPARE(rig.all().size(), 1);
    QCOMPARE(rig.scan.state().updated, 1);
    // An updated track is not a new one: it writes no import event, and the notice counts it as
    // already in the library.
    QCOMPARE(rig.importEvents(), 0);
    QCOMPARE(rig.noticeTexts(), QStringList{"Import finished: 0 new, 1 already in the library"});
  }

  void titlesFallBackToTheStoredName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QJsonObject>("tags");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("genre");
    // A title of blanks counts as none. Only the last suffix is cut from the file name, so
    // `a.b.mp3` gives `a.b`.
    QTest::newRow("blank title") << "a.b.mp3" << QJsonObject{{"title", "   "}} << "a.b"
                                 << "Unknown";
    QTest::newRow("untagged") << "plain.ogg" << QJsonObject{} << "plain"
                              << "Unknown";
    // The title is trimmed, but the genre is the first of the list just as it was written, with
    // its leading blank.
    QTest::newRow("several genres") << "g.flac"
                                    << QJsonObject{{"title", " T "}, {"genres", QJsonArray{" Jazz", "Funk"}}}
                                    << "T"
                                    << " Jazz";
  }
  void titlesFallBackToTheStoredName() {
    QFETCH(QString, name);
    QFETCH(QJsonObject, tags);
    QFETCH(QString, title);
    QFETCH(QString, genre);
    ImportRig rig;
    QTemporaryDir source;
    QVERIFY(test::makeAudioFile(source.filePath(name), 0.3, tags));
    QVERIFY(test::runTask(rig.scan.scanPaths({source.filePath(name)}, "files")));
    QCOMPARE(rig.all().size(), 1);
    QCOMPARE(rig.all().first().title, title);
    QCOMPARE(rig.all().first().genre, genre);
    // No row sets an artist, so the fallback applies to each of them.
    QCOMPARE(rig.all().first().artist, QString("Unknown"));
  }

  // A title, artist or album is shown on one line everywhere (the now-playing marquee, the mini
  // player, the media controls); taggers leave line breaks and tabs in them all the same.
  void tagTextsWithLineBreaksBecomeOneLine_data() {
    QTest::addColumn<QJsonObject>("tags");
    QTest::addColumn<QStringList>("expected");  // title, artist, album
    QTest::newRow("line feeds") << QJsonObject{{"title", "Two\nLines"},
                                               {"artist", "Ana\nBo"},
                                               {"album", "A\nB"}}
                                << QStringList{"Two Lines", "Ana Bo", "A B"};
    // A run of breaks gives a single blank: CR LF counts as one, and so do two tabs. U+2028 is
    // treated like a line feed.
    QTest::newRow("CR LF, tabs, a line separator")
        << QJsonObject{{"title", "Night\r\nDrive"}, {"artist", "Ana\t\tVey"}, {"album", "Coast\u2028line"}}
        << QStringList{"Night Drive", "Ana Vey", "Coast line"};
    // Only breaks are replaced, so the double blanks inside the title stay. Breaks at the ends
    // vanish, and an artist made of nothing else falls back to `Unknown`.
    QTest::newRow("breaks at the ends, blanks kept inside")
        << QJsonObject{{"title", "\nSide  by  side\n"}, {"artist", "\r\n"}, {"album", "\tAlbum"}}
        << QStringList{"Side  by  side", "Unknown", "Album"};
    // Nothing is left of the title, so the name of the file, `breaks.mp3` below, takes its place
    // without the suffix.
    QTest::newRow("a title of line breaks only")
        << QJsonObject{{"title", "\n\r\n"}} << QStringList{"breaks", "Unknown", "Unknown"};
  }
  void tagTextsWithLineBreaksBecomeOneLine() {
    QFETCH(QJsonObject, tags);
    QFETCH(QStringList, expected);
    ImportRig rig;
    QTemporaryDir source;
    const QString path = source.filePath("breaks.mp3");
    QVERIFY(test::makeAudioFile(path, 0.3, tags));
    QVERIFY(test::runTask(rig.scan.scanPaths({path}, "files")));
    QCOMPARE(rig.all().size(), 1);
    const Track track = rig.all().first();
    QCOMPARE((QStringList{track.title, track.artist, track.album}), expected);
  }

  void aFileWhoseTagsCannotBeReadIsImportedUnderItsNameAndLogged() {
    ImportRig rig;
    QTemporaryDir source;
    const QString path = source.filePath("noise.mp3");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    // Closing writes the buffered bytes out; before that the import could meet an empty file.
    file.close();
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^import: kept without its tags: .*noise\\.mp3"));
    QVERIFY(test::runTask(rig.scan.scanPaths({path}, "files")));
    QCOMPARE(rig.all().size(), 1);
    QCOMPARE(rig.all().first().title, QString("noise"));
    QCOMPARE(rig.all().first().artist, QString("Unknown"));
  }

  void filesThatCannotBeStoredAreReportedApart() {
    ImportRig rig;
    QTemporaryDir source;
    QVERIFY(test::makeAudioFile(source.filePath("small.wav"), 0.2));
    QVERIFY(test::makeAudioFile(source.filePath("large.wav"), 6.0));  // about 1 MB
    {
      // 600 KiB lies between the two files: the short one fits, while the copy of the long one
      // breaks off. The limit ends with this block.
      test::FileSizeLimit limit(600 * 1024);
      QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^import: could not copy .*large.wav: "));
      QVERIFY(test::runTask(
          rig.scan.scanPaths({source.filePath("small.wav"), source.filePath("large.wav")}, "drop")));
    }
    QCOMPARE(rig.all().size(), 1);
    // A file that could not be copied still counts as processed, so the progress reaches its
    // total.
    QCOMPARE(rig.scan.state().processed, 2);
    QCOMPARE(rig.noticeTexts(),
             QStringList{"Import finished: 1 new, 0 already in the library, 1 could not be imported"});
  }

  void aFolderWithoutAudioGivesNoNoticeAndNoEvent() {
    ImportRig rig;
    QTemporaryDir source;
    makeDir(source.filePath("empty/inner"));
    QVERIFY(test::runTask(
        rig.scan.scanPaths({source.filePath("empty"), source.filePath("missing.mp3")}, "drop")));
    QVERIFY(rig.noticeTexts().isEmpty());
    // The state equals a fresh one: a scan that finds no audio never publishes a total.
    QCOMPARE(rig.scan.state(), ScanProgress{});
  }

  void aHoldKeepsImportsOutUntilReleased() {
    ImportRig rig;
    QTemporaryDir source;
    QVERIFY(test::makeAudioFile(source.filePath("held.mp3"), 0.3));
    QVERIFY(rig.scan.holdImports());
    // The hold is not counted: a second one is refused while the first lasts, and one release ends
    // it.
    QVERIFY(!rig.scan.holdImports());
    // `scanPaths` does not wait for its turn but answers false at once.
    QVERIFY(!test::runTask(rig.scan.scanPaths({source.filePath("held.mp3")}, "drop")));
    // With a callback that answers true the call ends although the hold is still on. The result
    // keeps one entry for each input, here an empty one, and the move has not touched the file.
    const auto none = test::runTask(
        rig.scan.storeAndImport({source.filePath("held.mp3")}, "cloud", true, [] { return true; }));
    QCOMPARE(none, (QList<std::optional<QString>>{std::nullopt}));
    QVERIFY(QFile::exists(source.filePath("held.mp3")));
    QVERIFY(QDir(rig.storage->songsDir()).isEmpty());

    // `scanWhenFree` waits instead. Its task may only be run to the end after the release below,
    // as until then it cannot finish.
    auto waiting = rig.scan.scanWhenFree({source.filePath("held.mp3")}, "drop");
    QVERIFY(rig.all().isEmpty());
    rig.scan.releaseImports();
    test::runTask(std::move(waiting));
    QCOMPARE(rig.all().size(), 1);
  }

  void storeAndImportReturnsStoredPathsInOrder_data() {
    QTest::addColumn<bool>("move");
    QTest::newRow("moving (a phone's files)") << true;
    QTest::newRow("copying (files opened with the program)") << false;
  }
  void storeAndImportReturnsStoredPathsInOrder() {
    QFETCH(bool, move);
    ImportRig rig;
    QTemporaryDir source;
    QVERIFY(test::makeAudioFile(source.filePath("one.opus"), 0.3));
    QVERIFY(test::makeAudioFile(source.filePath("two.m4a"), 0.3));
    // More than one store's worth, so that later files are copied while earlier ones are recorded.
    QStringList many;
    // 2 × 12 + 1 gives 25 files, one more than two whole batches.
    for (int i = 0; i < 2 * ScanService::batchSize + 1; ++i) {
      many << source.filePath(QString("many%1.m4a").arg(i));
      QVERIFY(QFile::copy(source.filePath("two.m4a"), many.last()));
    }
    // The path without a file stands between two good ones, so a result that merely dropped it
    // would shift the entries after it.
    const QStringList inputs =
        QStringList{source.filePath("one.opus"), source.filePath("absent.mp3"), source.filePath("two.m4a")} +
        many;
    const auto stored = test::runTask(rig.scan.storeAndImport(inputs, "phone_link", move));
    QList<std::optional<QString>> expected{"/songs/one.opus", std::nullopt, "/songs/two.m4a"};
    for (int i = 0; i < many.size(); ++i) expected << QString("/songs/many%1.m4a").arg(i);
    QCOMPARE(stored, expected);
    // Moving takes the source away and copying leaves it, while the stored paths are the same for
    // both.
    QCOMPARE(QFile::exists(source.filePath("one.opus")), !move);
    // 25 files and the two named ones; the absent path adds no track.
    QCOMPARE(rig.all().size(), 2 + many.size());
    QVERIFY(rig.everySongRecorded());
  }

  void straysInTheStoreAreImportedUnlessWaitingToBeDeleted() {
    ImportRig rig;
    const QString songs = rig.storage->songsDir();
    QVERIFY(test::makeAudioFile(songs + "/stray.mp3", 0.3, {{"title", "Stray"}}));
    QVERIFY(test::makeAudioFile(songs + "/doomed.mp3", 0.4));
    QVERIFY(test::makeAudioFile(songs + "/Known.mp3", 0.5));
    // The file is still in the folder but waits to be deleted, so importing it would bring back a
    // song that was removed.
    QVERIFY(rig.storage->deleteLater("/songs/doomed.mp3"));
    Track known;
    known.id = "k";
    known.filePath = "/songs/Known.mp3";
    rig.db->write("seed", [&] { track_queries::insert(rig.db->connection(), known); });
    // Of the three files only one is a stray: `Known.mp3` has its record and `doomed.mp3` waits
    // for its deletion.
    QTest::ignoreMessage(QtWarningMsg, "import: 1 song(s) in the store had no track");
    test::runTask(rig.scan.importStrays());
    QCOMPARE(rig.all().size(), 2);
    QVERIFY(rig.titled("Stray"));
    // The stray is recorded where it lies and is not copied under another name.
    QCOMPARE(rig.titled("Stray")->filePath, QString("/songs/stray.mp3"));
  }
};

// Gives the tests an event loop without a GUI application, which is enough for the timers, signals
// and tasks used here and needs no display.
QTEST_GUILESS_MAIN(ScanServiceTest)
#include "scan_service_test.moc"

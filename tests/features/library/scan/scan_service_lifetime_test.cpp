// The import when its provider container goes in the middle of it (the window closed, a test's
// rig ended): the container's scan service gives up at its next step, nothing resumes onto the
// destroyed services (AddressSanitizer watches), the caller hears of the end, and no song is lost:
// what was moved into the song folder without its record is imported at the next start.

#include <QtTest>

#include "core/db/track_queries.h"
#include "core/db/track_repository.h"
#include "core/di/provider.h"
#include "core/storage/app_storage.h"
#include "core/ui/background_task.h"
#include "core/utils/clock.h"
#include "features/library/artwork_store.h"
#include "features/library/scan/duration_prober.h"
#include "features/library/scan/scan_providers.h"
#include "features/library/scan/scan_service.h"
#include "shared/notices/notice_service.h"
#include "support/audio_fixtures.h"
#include "support/run_task.h"
#include "support/temp_app_env.h"

using namespace qlm;

namespace {

constexpr int kSongs = 25;

// What start-up makes before the container and keeps until the process ends.
struct Library {
  test::TempAppEnv env;
  std::shared_ptr<LibraryDatabase> db = openAppRealm(env.folders().supportDir());
  std::shared_ptr<AppStorage> storage = AppStorage::open(env.folders());
  std::shared_ptr<ArtworkStore> artwork =
      test::runTask(ArtworkStore::open(env.folders().supportDir() + "/artwork"));
  std::shared_ptr<TrackRepository> tracks = std::make_shared<TrackRepository>(*db);
  SystemClock clock;
  std::shared_ptr<DurationProber> prober = std::make_shared<DurationProber>(
      *tracks, clock, [storage = storage](const QString& p) { return storage->resolve(p); });

  ~Library() { test::runTask(prober->close()); }
  QStringList songFiles() const { return QDir(storage->songsDir()).entryList(QDir::Files | QDir::Hidden); }
  int trackCount() const { return db->trackCache().size(); }
};

// A container whose scan service is made by its own provider, over the library's services.
struct Container {
  explicit Container(Library& library) {
    c.override(realmProvider, library.db);
    c.override(appStorageProvider, library.storage);
    c.override(artworkStoreProvider, library.artwork);
    c.override(trackRepositoryProvider, library.tracks);
    c.override(durationProberProvider, library.prober);
  }
  ProviderContainer c;
};

struct Outcome {
  bool ended = false;
  QString error;
};

Task<void> importInto(ScanService& scan, QStringList paths, bool move, std::shared_ptr<Outcome> outcome) {
  try {
    auto importing = scan.storeAndImport(std::move(paths), QStringLiteral("drop"), move);
    co_await importing;
  } catch (const std::exception& e) {
    outcome->error = QString::fromUtf8(e.what());
  }
  outcome->ended = true;
}

QStringList songsIn(const QString& folder) {
  QDir().mkpath(folder);
  const QString first = folder + "/t01.wav";
  if (!test::makeAudioFile(first, 0.2)) return {};
  QStringList paths{first};
  for (int i = 2; i <= kSongs; ++i) {
    paths << folder + QString("/t%1.wav").arg(i, 2, 10, QChar('0'));
    QFile::copy(first, paths.last());
  }
  return paths;
}

}  // namespace

class ScanServiceLifetimeTest : public QObject {
  Q_OBJECT
 private slots:
  void theContainerCanGoInTheMiddleOfAnImport_data() {
    QTest::addColumn<int>("storedSongs");
    QTest::addColumn<int>("recordedTracks");
    QTest::addColumn<int>("thenMs");
    QTest::addColumn<bool>("move");
    // The container goes once the song folder holds `storedSongs` and the library
    // `recordedTracks`, and `thenMs` later: while the songs are moved or copied in (in batches of
    // 12), while a batch's tags are read and its records written on the worker, between batches.
    const QList<std::tuple<const char*, int, int, int>> moments{
        {"storing the first songs", 0, 0, 0},     {"storing the second batch", 12, 0, 0},
        {"reading the first tags", kSongs, 0, 0}, {"recording the first batch", kSongs, 0, 3},
        {"between batches", kSongs, 12, 0},       {"recording the second batch", kSongs, 12, 3},
        {"at the end", kSongs, kSongs, 0}};
    for (const auto& [name, stored, recorded, thenMs] : moments)
      for (bool move : {false, true})
        QTest::addRow("%s, %s", name, move ? "moving" : "copying") << stored << recorded << thenMs << move;
  }
  void theContainerCanGoInTheMiddleOfAnImport() {
    QFETCH(int, storedSongs);
    QFETCH(int, recordedTracks);
    QFETCH(int, thenMs);
    QFETCH(bool, move);
    Library library;
    QTemporaryDir source;
    const QStringList paths = songsIn(source.filePath("many"));
    QCOMPARE(paths.size(), kSongs);
    auto outcome = std::make_shared<Outcome>();
    {
      Container container(library);
      runInBackground(importInto(container.c.read(scanServiceProvider), paths, move, outcome), lcImport,
                      QStringLiteral("import"));
      QTRY_VERIFY(library.songFiles().size() >= storedSongs && library.trackCount() >= recordedTracks);
      if (thenMs > 0) QTest::qWait(thenMs);  // a moment into the worker's run, wherever it has got to
    }
    // Whatever the import waited for comes back to services that are gone.
    QTRY_VERIFY_WITH_TIMEOUT(outcome->ended, 20000);
    if (!outcome->error.isEmpty())
      QCOMPARE(outcome->error, QString("the import stopped: the library closed"));
    QTest::qWait(50);  // nothing else comes back late
    QVERIFY(library.trackCount() <= kSongs);

    // The next start: what lies in the song folder without a track is imported.
    {
      Container next(library);
      test::runTask(next.c.read(scanServiceProvider).importStrays());
    }
    QCOMPARE(library.trackCount(), library.songFiles().size());
    for (const QString& name : library.songFiles())
      QVERIFY2(track_queries::anyWithFilePath(library.db->connection(), "/songs/" + name), qPrintable(name));
    // No song is lost: each is still at its source or in the song folder with its track.
    for (const QString& path : paths) {
      const QString name = QFileInfo(path).fileName();
      QVERIFY2(QFile::exists(path) || library.songFiles().contains(name), qPrintable(name));
      if (!move) QVERIFY(QFile::exists(path));
    }
  }

  void anImportWaitingForTheServiceEndsWhenItGoes() {
    Library library;
    QTemporaryDir source;
    const QStringList paths = songsIn(source.filePath("many"));
    auto first = std::make_shared<Outcome>();
    auto waiting = std::make_shared<Outcome>();
    {
      Container container(library);
      ScanService& scan = container.c.read(scanServiceProvider);
      runInBackground(importInto(scan, paths, false, first), lcImport, QStringLiteral("import"));
      runInBackground(importInto(scan, {source.filePath("many/t01.wav")}, false, waiting), lcImport,
                      QStringLiteral("import"));
      QVERIFY(!waiting->ended);  // it waits for the free service
    }
    QTRY_VERIFY_WITH_TIMEOUT(first->ended && waiting->ended, 20000);
    QCOMPARE(waiting->error, QString("the import stopped: the library closed"));
  }
};

QTEST_GUILESS_MAIN(ScanServiceLifetimeTest)
#include "scan_service_lifetime_test.moc"

// An import killed (SIGKILL) after each batch it reported, then the program started again: every
// track the import reported added is in the library file, and the songs it had stored without
// their records are imported at the start, so that no song is lost and none is there twice.
//
// The test binary runs itself as the child: "--import-child <folder> <batches>".
#include <QtTest>
#include <csignal>

#include "core/db/track_repository.h"
#include "core/storage/app_storage.h"
#include "core/telemetry/analytics.h"
#include "core/utils/clock.h"
#include "features/library/artwork_store.h"
#include "features/library/scan/duration_prober.h"
#include "features/library/scan/scan_service.h"
#include "shared/notices/notice_service.h"
#include "support/audio_fixtures.h"
#include "support/run_task.h"
#include "support/temp_app_env.h"

using namespace qlm;

namespace {

constexpr int kSongs = 40;

struct Library {
  AppFolders folders = AppFolders::fromEnvironment();
  std::shared_ptr<LibraryDatabase> db = openAppRealm(folders.supportDir());
  std::shared_ptr<AppStorage> storage = AppStorage::open(folders);
  std::shared_ptr<ArtworkStore> artwork =
      test::runTask(ArtworkStore::open(folders.supportDir() + "/artwork"));
  NoticeService notices;
  TrackRepository tracks{*db};
  SystemClock clock;
  DurationProber prober{tracks, clock, [this](const QString& p) { return storage->resolve(p); }};
  Analytics analytics{TelemetryConfig{}};
  ScanService scan{*storage, *db, *artwork, notices, prober, analytics};
};

// The child: imports `folder` into the library of its environment and is killed once it has
// reported `batches` batches (their added count is printed first).
int runImportChild(const QString& folder, int batches) {
  Library library;
  int reported = 0;
  QObject::connect(&library.scan, &ScanService::stateChanged, [&] {
    const ScanProgress& state = library.scan.state();
    if (!state.scanning || state.processed == 0 || ++reported < batches) return;
    std::printf("added %d\n", state.added);
    std::fflush(stdout);
    ::raise(SIGKILL);
  });
  test::runTask(library.scan.scanPaths({folder}, QStringLiteral("folder")));
  return 3;  // the batch never came
}

}  // namespace

class ImportCrashTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    const QString first = songs_.filePath("t01.wav");
    QVERIFY(test::makeAudioFile(first, 0.2));
    for (int i = 2; i <= kSongs; ++i)
      QVERIFY(QFile::copy(first, songs_.filePath(QString("t%1.wav").arg(i, 2, 10, QChar('0')))));
  }

  void aKilledImportKeepsWhatItReportedAndLosesNoSong_data() {
    QTest::addColumn<int>("batches");
    QTest::newRow("the first batch, stored alone") << 1;
    QTest::newRow("a batch inside a larger store") << 2;
    QTest::newRow("the last batch") << 4;
  }

  void aKilledImportKeepsWhatItReportedAndLosesNoSong() {
    QFETCH(int, batches);
    test::TempAppEnv env;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--import-child", songs_.path(), QString::number(batches)});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    const QByteArray said = child.readAllStandardOutput().trimmed();
    QVERIFY2(said.startsWith("added "), said.constData());
    const int added = said.mid(6).toInt();
    QCOMPARE(added, std::min(batches * ScanService::batchSize, kSongs));

    // The next start: a fresh connection, then the songs without a track.
    Library library;
    QCOMPARE(library.db->trackCache().size(), added);
    test::runTask(library.scan.importStrays());
    const int stored = static_cast<int>(QDir(library.storage->songsDir()).entryList(QDir::Files).size());
    QCOMPARE(library.db->trackCache().size(), stored);
    QVERIFY(test::runTask(library.scan.scanPaths({songs_.path()}, QStringLiteral("folder"))));
    QCOMPARE(library.db->trackCache().size(), kSongs);
    QCOMPARE(QDir(library.storage->songsDir()).entryList(QDir::Files).size(), kSongs);
    test::runTask(library.prober.close());
  }

 private:
  QTemporaryDir songs_;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 4 && QByteArray(argv[1]) == "--import-child")
    return runImportChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
  ImportCrashTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "import_crash_test.moc"

// A restore killed (SIGKILL) at each step of the song swap and of the database replacement, then
// the program started again: after the recovery the library is the previous one or the restored
// one, whole, and no song is lost.
//
// The test binary runs itself as the child: "--restore-child <archive> <step> <occurrence>".
#include <QtTest>
#include <csignal>

#include "backup_rig.h"
#include "core/db/track_queries.h"
#include "core/lyrics/lyrics_store.h"
#include "features/backup/restore/restore_recovery.h"
#include "features/library/scan/scanned_track.h"
#include "support/run_task.h"

using namespace qlm;
using namespace qlm::test;

namespace {

// The child: a restore in the data folder of its environment, killed at the chosen step.
int runRestoreChild(const QString& archive, const QString& step, int occurrence) {
  const AppFolders folders = AppFolders::fromEnvironment();
  auto storage = AppStorage::open(folders);
  auto db = openAppRealm(folders.supportDir());
  auto artwork = runTask(ArtworkStore::open(QDir(folders.supportDir()).filePath("artwork")));
  SystemClock clock;
  BackupService service(
      *db, *artwork, BackupLyrics(LyricsStore::open(folders.supportDir())), *storage,
      [](QStringList paths) { return readTagsOf(std::move(paths)); }, &BackupService::templateFromAssets,
      clock);
  int seen = 0;
  service.setCheckpoint([&](const QString& reached) {
    if (reached == step && ++seen == occurrence) ::raise(SIGKILL);
  });
  runTask(service.restore(archive, {}));
  return 3;  // the step never came
}

const QMap<QString, QByteArray> kOldSongs{{"a.mp3", "old a"}, {"b.mp3", "old b"}};
// "a.mp3" is in both libraries: the recovery must not take the new one for the old one.
const QMap<QString, QByteArray> kNewSongs{{"a.mp3", "new a, longer"}, {"c.mp3", "new c"}, {"d.mp3", "new d"}};

QMap<QString, QByteArray> songsIn(const QString& folder) {
  QMap<QString, QByteArray> songs;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
    songs.insert(name, fileBytes(folder + "/" + name));
  return songs;
}

}  // namespace

class CrashSafetyTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    BackupRig source;
    for (auto it = kNewSongs.cbegin(); it != kNewSongs.cend(); ++it)
      source.addSong("new-" + it.key(), it.key(), it.value());
    archive_ = archiveDir_.filePath("new.qlm");
    source.createBackup(archive_);
  }

  void aKilledRestoreLeavesOneWholeLibrary_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<bool>("restored");
    QTest::newRow("journal written") << "journal" << 1 << false;
    QTest::newRow("first song aside") << "aside" << 1 << false;
    QTest::newRow("every song aside") << "aside" << 2 << false;
    QTest::newRow("incoming names journalled") << "journal movingIn" << 1 << false;
    QTest::newRow("first song in") << "in" << 1 << false;
    QTest::newRow("last song in") << "in" << 3 << false;
    QTest::newRow("tables cleared, not committed") << "cleared" << 1 << false;
    QTest::newRow("library written, not committed") << "written" << 1 << false;
    QTest::newRow("committed, journal still there") << "committed" << 1 << true;
  }

  void aKilledRestoreLeavesOneWholeLibrary() {
    QFETCH(QString, step);
    QFETCH(int, occurrence);
    QFETCH(bool, restored);
    BackupRig rig;
    for (auto it = kOldSongs.cbegin(); it != kOldSongs.cend(); ++it)
      rig.addSong("old-" + it.key(), it.key(), it.value());

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--restore-child", archive_, step, QString::number(occurrence)});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The next start: a fresh connection and the recovery.
    const auto db = openAppRealm(rig.env.folders().supportDir());
    QVERIFY(runTask(finishUnfinishedRestore(*rig.storage, *db)));
    QStringList ids;
    track_queries::forEach(db->connection(), [&ids](Track&& t, qint64) { ids << t.id; });
    ids.sort();
    if (restored) {
      QCOMPARE(ids, (QStringList{"new-a.mp3", "new-c.mp3", "new-d.mp3"}));
      QCOMPARE(songsIn(rig.songs()), kNewSongs);
    } else {
      QCOMPARE(ids, (QStringList{"old-a.mp3", "old-b.mp3"}));
      QCOMPARE(songsIn(rig.songs()), kOldSongs);
    }
    QVERIFY(!QFileInfo::exists(rig.restoreFolder() + "/unfinished.json"));
  }

 private:
  QTemporaryDir archiveDir_;
  QString archive_;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 5 && QByteArray(argv[1]) == "--restore-child")
    return runRestoreChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QByteArray(argv[4]).toInt());
  CrashSafetyTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "crash_safety_test.moc"

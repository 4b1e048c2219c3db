// A crash in the middle of a tag save never costs the song: a child process saves a new title for
// a real MP3 of a throw-away library and dies by SIGKILL at one step of the file work; then the
// real program starts again on the same folders. Its song folder holds the one song, whole (the
// old file, or the new one with the same audio), the library lists it once, and it plays.

#include <signal.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QtTest>

#include "core/audio/playback_controller.h"
#include "core/audio/player_status.h"
#include "core/audio/queue_controller.h"
#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "core/db/track_repository.h"
#include "core/storage/app_storage.h"
#include "features/library/id3_file_io.h"
#include "features/library/id3_tag.h"
#include "features/library/library_tracks.h"
#include "features/library/scan/scan_providers.h"
#include "features/library/track_editor.h"
#include "support/audio_fixtures.h"
#include "support/run_task.h"
#include "support/temp_app_env.h"
#include "support/window_session.h"

using namespace qlm;

namespace {

const QString kChildFlag = QStringLiteral("--save-and-die");

TagWriteStep stepNamed(const QString& name) {
  if (name == "pieceWritten") return TagWriteStep::pieceWritten;
  if (name == "written") return TagWriteStep::written;
  if (name == "verified") return TagWriteStep::verified;
  return TagWriteStep::replaced;
}

/// The child: the program's folders come from the environment the parent set. Saves a new title
/// for the track "song" and kills itself the `nth` time the save reaches `step`; exits with 3
/// when it never got there, 4 when the save failed.
int saveAndDie(TagWriteStep step, int nth) {
  const AppFolders folders = AppFolders::fromEnvironment();
  auto db = openAppRealm(folders.supportDir());
  auto storage = AppStorage::open(folders);
  auto artwork = QCoro::waitFor(ArtworkStore::open(folders.supportDir() + "/artwork"));
  TrackRepository tracks(*db);
  QueueController queue;
  int seen = 0;
  TrackEditor editor(TrackEditorDependencies{
      .tracks = tracks,
      .artwork = *artwork,
      .queue = queue,
      .trackFile = [storage](const QString& stored) { return storage->resolve(stored); },
      .writeTags =
          [&seen, step, nth](const TagWrite& order) {
            return writeTags(order, [&seen, step, nth](TagWriteStep reached) {
              if (reached == step && ++seen == nth) ::raise(SIGKILL);
            });
          }});
  try {
    test::runTask(editor.save("song", TrackEdit{.title = "After the crash", .trackNumber = "0"}));
  } catch (const std::exception& e) {
    qWarning("the save failed: %s", e.what());
    return 4;
  }
  return 3;
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class EditCrashRestartTest : public QObject {
  Q_OBJECT

 private slots:
  void theProgramStartsAgainWithTheWholeSong_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("the new tag written") << "pieceWritten" << 1 << false;
    QTest::newRow("part of the audio written") << "pieceWritten" << 2 << false;
    QTest::newRow("the new file complete") << "written" << 1 << false;
    QTest::newRow("the new file checked") << "verified" << 1 << false;
    QTest::newRow("the new file in place") << "replaced" << 1 << true;
  }
  void theProgramStartsAgainWithTheWholeSong() {
    QFETCH(QString, step);
    QFETCH(int, nth);
    QFETCH(bool, replaced);
    test::TempAppEnv env;
    const AppFolders folders = env.folders();
    const QString songs = folders.localDataDir() + "/songs";
    const QString song = songs + "/song.mp3";
    QVERIFY(QDir().mkpath(songs));
    // Longer than two copy pieces, so that a kill can fall between two pieces of audio.
    QVERIFY(test::makeAudioFile(song, 40, {{"title", "Before"}, {"artist", "Mira Solenne"}}));
    QVERIFY(QFileInfo(song).size() > 2 * 262144);
    const QByteArray original = bytesOf(song);
    {
      auto db = openAppRealm(folders.supportDir());
      db->write(QStringLiteral("test library"), [&] {
        Track t;
        t.id = "song";
        t.title = "Before";
        t.artist = "Mira Solenne";
        t.filePath = "/songs/song.mp3";
        t.durationMs = 40'000;
        t.sizeBytes = original.size();
        track_queries::insert(db->connection(), t);
      });
    }

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {kChildFlag, step, QString::number(nth)});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(child.exitCode(), SIGKILL);  // killed where asked, not crashed

    test::WindowSession s(folders);
    QTRY_VERIFY_WITH_TIMEOUT(s.app->container() != nullptr, 10000);  // start-up opens its stores first
    ProviderContainer& c = s.c();
    QTRY_COMPARE_WITH_TIMEOUT(c.read(allTracksProvider).tracks().size(), 1, 10000);
    // A stray import, run to its end here whether or not the start's own has run yet, must find
    // nothing to add.
    test::runTask(c.read(scanServiceProvider).importStrays());
    QCOMPARE(c.read(allTracksProvider).tracks().size(), 1);
    QCOMPARE(QDir(songs).entryList(QDir::Files | QDir::Hidden), QStringList{"song.mp3"});
    const std::optional<Id3Tag> now = Id3Tag::read(song);
    QVERIFY(now);
    if (replaced) {
      QCOMPARE(now->text("TIT2"), QString("After the crash"));
      const QString before = env.root() + "/before.mp3";
      QFile out(before);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(original);
      out.close();
      QVERIFY(sameBytesFrom(song, now->tagLength(), before, Id3Tag::read(before)->tagLength()));
    } else {
      QCOMPARE(bytesOf(song), original);
    }

    QVERIFY(
        test::runTask(c.read(playbackControllerProvider).playContext(c.read(allTracksProvider).tracks(), 0)));
    QTRY_VERIFY_WITH_TIMEOUT(c.read(playerStatusProvider).positionMs() > 500, 5000);
  }
};

int main(int argc, char** argv) {
  if (argc == 4 && kChildFlag == QLatin1String(argv[1])) {
    QCoreApplication app(argc, argv);
    return saveAndDie(stepNamed(QString::fromLatin1(argv[2])), atoi(argv[3]));
  }
  QApplication app(argc, argv);  // the program's tray needs widgets
  EditCrashRestartTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "edit_crash_restart_test.moc"

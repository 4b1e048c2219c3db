// A crash in the middle of a tag save never costs the song: a child process saves a new title for
// a real MP3 of a throw-away library and dies by SIGKILL at one step of the file work
// (support/killed_tag_save.h); then the
// real program starts again on the same folders. Its song folder holds the one song, whole (the
// old file, or the new one with the same audio), the library lists it once with the values, size
// and time of the file that is there, and it plays.

#include <QApplication>
#include <QDir>
#include <QtTest>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "core/db/track_repository.h"
#include "core/playback/playback_controller.h"
#include "core/playback/player_status.h"
#include "core/playback/queue_controller.h"
#include "core/storage/app_storage.h"
#include "features/library/library_tracks.h"
#include "features/library/scan/scan_providers.h"
#include "features/library/tag_edit/id3_file_io.h"
#include "features/library/tag_edit/id3_tag.h"
#include "features/library/tag_edit/tag_edit_journal.h"
#include "support/audio_fixtures.h"
#include "support/killed_tag_save.h"
#include "support/run_task.h"
#include "support/temp_app_env.h"
#include "support/window_session.h"

using namespace qlm;

namespace {

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class EditCrashRestartTest : public QObject {
  Q_OBJECT

 private slots:
  void theProgramStartsAgainWithTheWholeSong_data() { test::addKilledSaveRows(); }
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

    QVERIFY(test::saveAndKill(folders, step, nth));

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
    // The list shows what the file holds: a save whose file was replaced is finished by the start.
    const Track listed = c.read(allTracksProvider).tracks().first();
    QCOMPARE(listed.title, replaced ? test::killedSaveEdit().title : QString("Before"));
    QCOMPARE(listed.artist, replaced ? test::killedSaveEdit().artist : QString("Mira Solenne"));
    QCOMPARE(listed.sizeBytes, QFileInfo(song).size());
    if (replaced) QCOMPARE(listed.modifiedAt, QFileInfo(song).lastModified().toSecsSinceEpoch());
    QVERIFY(!QFileInfo::exists(
        TagEditJournal::pathBeside(QDir(folders.supportDir()).filePath(kLibraryFileName))));
    if (replaced) {
      QCOMPARE(now->text("TIT2"), test::killedSaveEdit().title);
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
  if (const std::optional<int> child = test::runKilledSaveChild(argc, argv)) return *child;
  QApplication app(argc, argv);  // the program's tray needs widgets
  EditCrashRestartTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "edit_crash_restart_test.moc"

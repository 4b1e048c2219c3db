// A crash at any step of a tag save never leaves the song missing or half written: this binary
// starts itself as a child that saves an edit of a real MP3 in a throw-away library and dies by
// SIGKILL at one step of the file work; the test then checks the song folder as the next start
// finds it, and after the start's clean-up of leftovers.

#include <QCoreApplication>
#include <QtTest>

#include "core/db/track_repository.h"
#include "core/storage/app_storage.h"
#include "features/library/tag_edit/id3_file_io.h"
#include "features/library/tag_edit/id3_tag.h"
#include "id3_fixtures.h"
#include "support/killed_tag_save.h"
#include "support/library_fixture.h"
#include "support/run_task.h"

using namespace qlm;
using namespace qlm::test;

class TagWriteCrashTest : public QObject {
  Q_OBJECT
  QTemporaryDir fixtures;
  QString original;

 private slots:
  void initTestCase() {
    // Longer than two copy pieces, so that a kill can fall between two pieces of audio.
    original = makeBareMp3(fixtures.path(), "original.mp3", 40);
    QVERIFY(tagMp3(original,
                   {{"version", 3}, {"texts", QJsonObject{{"TIT2", "Before"}, {"TPE1", "Old artist"}}}}));
    QVERIFY(QFileInfo(original).size() > 2 * 262144);
  }

  void aKilledSaveLeavesTheOldSongOrTheWholeNewOne_data() { addKilledSaveRows(); }
  void aKilledSaveLeavesTheOldSongOrTheWholeNewOne() {
    QFETCH(QString, step);
    QFETCH(int, nth);
    QFETCH(bool, replaced);
    QTemporaryDir root;
    {
      AppStorage storage(root.path());
      QDir().mkpath(storage.songsDir());
      QVERIFY(QFile::copy(original, storage.songsDir() + "/song.mp3"));
      auto db = openAppRealm(root.filePath("support"));
      Track track = givenTrack("song", "Before");
      track.filePath = "/songs/song.mp3";
      addTrack(*db, track);
    }

    QVERIFY(saveAndKill(AppFolders(root.filePath("support"), root.path()), step, nth));

    AppStorage storage(root.path());
    const QString song = storage.songsDir() + "/song.mp3";
    const std::optional<Id3Tag> before = Id3Tag::read(original);
    const std::optional<Id3Tag> now = Id3Tag::read(song);
    QVERIFY(now);
    if (replaced) {
      QCOMPARE(now->text("TIT2"), killedSaveEdit().title);
      QCOMPARE(now->text("TPE1"), killedSaveEdit().artist);
      QVERIFY(sameBytesFrom(song, now->tagLength(), original, before->tagLength()));
    } else {
      QCOMPARE(fileBytes(song), fileBytes(original));
    }
    qlm::test::runTask(storage.clearLeftovers());  // what the next start does first
    QCOMPARE(QDir(storage.songsDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"song.mp3"});
    auto db = openAppRealm(root.filePath("support"));
    QCOMPARE(TrackRepository(*db).byId("song")->filePath, QString("/songs/song.mp3"));
  }
};

int main(int argc, char** argv) {
  if (const std::optional<int> child = runKilledSaveChild(argc, argv)) return *child;
  QCoreApplication app(argc, argv);
  TagWriteCrashTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tag_write_crash_test.moc"

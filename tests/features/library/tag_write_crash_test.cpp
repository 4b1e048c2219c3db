// A crash at any step of a tag save never leaves the song missing or half written: this binary
// starts itself as a child that saves an edit of a real MP3 in a throw-away library and dies by
// SIGKILL at one step of the file work; the test then checks the song folder as the next start
// finds it, and after the start's clean-up of leftovers.

#include <signal.h>

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include "core/storage/app_storage.h"
#include "features/library/id3_file_io.h"
#include "features/library/id3_tag.h"
#include "features/library/track_editor.h"
#include "id3_fixtures.h"
#include "support/library_fixture.h"
#include "support/run_task.h"

using namespace qlm;
using namespace qlm::test;

namespace {

const QString kChildFlag = QStringLiteral("--save-and-die");

TagWriteStep stepNamed(const QString& name) {
  if (name == "pieceWritten") return TagWriteStep::pieceWritten;
  if (name == "written") return TagWriteStep::written;
  if (name == "verified") return TagWriteStep::verified;
  return TagWriteStep::replaced;
}

/// The child: saves a new title for the track "song" of the library in `root` and kills itself
/// at the `nth` time `step` is reached. Exits with 3 when it never got there, 4 when it failed.
int saveAndDie(const QString& root, TagWriteStep step, int nth) {
  auto db = openAppRealm(root + "/support");
  auto storage = std::make_shared<AppStorage>(root);
  auto artwork = QCoro::waitFor(ArtworkStore::open(root + "/support/artwork"));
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
    runTask(editor.save("song",
                        TrackEdit{.title = "After the crash", .artist = "New artist", .trackNumber = "1"}));
  } catch (const std::exception& e) {
    qWarning("the save failed: %s", e.what());
    return 4;
  }
  return 3;
}

}  // namespace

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

  void aKilledSaveLeavesTheOldSongOrTheWholeNewOne_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("the new tag written") << "pieceWritten" << 1 << false;
    QTest::newRow("part of the audio written") << "pieceWritten" << 2 << false;
    QTest::newRow("the new file complete") << "written" << 1 << false;
    QTest::newRow("the new file checked") << "verified" << 1 << false;
    QTest::newRow("the new file in place") << "replaced" << 1 << true;
  }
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

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {kChildFlag, root.path(), step, QString::number(nth)});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(child.exitCode(), SIGKILL);

    AppStorage storage(root.path());
    const QString song = storage.songsDir() + "/song.mp3";
    const std::optional<Id3Tag> before = Id3Tag::read(original);
    const std::optional<Id3Tag> now = Id3Tag::read(song);
    QVERIFY(now);
    if (replaced) {
      QCOMPARE(now->text("TIT2"), QString("After the crash"));
      QCOMPARE(now->text("TPE1"), QString("New artist"));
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
  if (argc == 5 && kChildFlag == QLatin1String(argv[1])) {
    QCoreApplication app(argc, argv);
    return saveAndDie(QString::fromLocal8Bit(argv[2]), stepNamed(QString::fromLatin1(argv[3])),
                      atoi(argv[4]));
  }
  QCoreApplication app(argc, argv);
  TagWriteCrashTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tag_write_crash_test.moc"

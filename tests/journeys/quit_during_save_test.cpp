// The system asks the program to exit (SIGTERM, SIGINT or SIGHUP) while a tag save is writing the
// file: the exit lets the save finish, so the file and the library agree afterwards. A child
// process runs the program on a throw-away library with one MP3, retitles the track in the edit
// sheet by clicks and keys, and the save's file work sends the process the signal at one step,
// then goes on as slowly as a large file on a slow disk would. The parent reads the file and the
// library the child left. A SIGKILL, which nothing can wait out, is healed by the next start: the
// parent starts the program again and its list shows what the file holds.

#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include "core/db/library_database.h"
#include "core/db/track_queries.h"
#include "features/library/tag_edit/id3_tag.h"
#include "features/library/tag_edit/track_editor.h"
#include "journey.h"
#include "support/audio_fixtures.h"
#include "support/library_fixture.h"
#include "support/temp_app_env.h"

using namespace qlm;
using namespace qlm::test;

namespace {

const QString kChildFlag = QStringLiteral("--save-and-quit");
const QString kNewTitle = QStringLiteral("After the quit");

TagWriteStep stepNamed(const QString& name) {
  if (name == "pieceWritten") return TagWriteStep::pieceWritten;
  if (name == "written") return TagWriteStep::written;
  if (name == "verified") return TagWriteStep::verified;
  return TagWriteStep::replaced;
}

/// The title that the first row's edit sheet shows (the list shows file names by default).
QString titleInTheEditSheet(WindowSession& s) {
  openFirstRowMenu(s);
  s.clickWhenStill(s.menuEntry(kEditEntry));
  QQuickItem* titleRow = waitForItem(s, "editTitleField");
  return titleRow ? childNamed(titleRow, "editFieldInput")->property("text").toString() : QString();
}

// The child's arguments, read by its test function.
int childSignal = 0;
TagWriteStep childStep = TagWriteStep::pieceWritten;

/// The editor of the running program, with file work that sends this process `signal` the first
/// time the save reaches `step`; from then on each step takes 200 ms more.
std::shared_ptr<TrackEditor> signallingEditor(ProviderContainer& c, int signal, TagWriteStep step) {
  auto signalled = std::make_shared<bool>(false);
  const auto observe = [signal, step, signalled](TagWriteStep reached) {
    if (reached == step && !*signalled) {
      *signalled = true;
      ::kill(::getpid(), signal);
    }
    if (*signalled) QThread::msleep(200);
  };
  return std::make_shared<TrackEditor>(TrackEditorDependencies{
      .tracks = c.read(trackRepositoryProvider),
      .artwork = c.read(artworkStoreProvider),
      .queue = c.read(queueControllerProvider),
      .trackFile = c.read(trackFileResolverProvider),
      .journalFile = TagEditJournal::pathBeside(c.read(realmProvider).connection().path()),
      .writeTags = [observe](const TagWrite& order, const TagWriteObserver& noteBeforeReplacing) {
        return writeTags(order, [&](TagWriteStep step) {
          noteBeforeReplacing(step);
          observe(step);
        });
      }});
}

}  // namespace

// The child: the program in its window, on the folders the parent's environment names.
class SaveAndQuit : public QObject {
  Q_OBJECT
 private slots:
  void init() { failOnAnyWarning(); }

  void retitleTheTrackUntilTheSignalEndsTheProgram() {
    WindowSession s(AppFolders::fromEnvironment());
    QVERIFY(waitForItem(s, "homeShell"));
    QTRY_VERIFY_WITH_TIMEOUT(s.row(0) != nullptr, 10000);
    s.c().override(trackEditorProvider, signallingEditor(s.c(), childSignal, childStep));
    retitleFirstRow(s, kNewTitle);
    // The exit sequence that the signal starts ends this loop, as it ends the program's.
    QCoreApplication::exec();
  }
};

/// A throw-away library with one MP3 titled "Before", and the child that retitles it.
struct SavedSong {
  SavedSong() {
    QDir().mkpath(songs);
    // Several copy pieces long, so that the save has pieces of audio left after the first one.
    if (!makeAudioFile(song, 40, {{"title", "Before"}, {"artist", "Artist"}})) qFatal("no fixture");
    Track track = givenTrack("song", "Before");  // its file: /songs/song.mp3
    track.sizeBytes = QFileInfo(song).size();
    track.modifiedAt = QFileInfo(song).lastModified().toSecsSinceEpoch();
    addTrack(*openAppRealm(folders.supportDir()), track);
  }
  /// Runs the child, which sends itself `signal` at `step` of the save; its output.
  QByteArray runChild(int signal, const QString& step) {
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {kChildFlag, QString::number(signal), step});
    if (!child.waitForFinished(60000)) qWarning("the child did not end within a minute");
    return child.readAll();
  }
  std::optional<Track> record() const {
    return track_queries::byId(openAppRealm(folders.supportDir())->connection(), "song");
  }

  TempAppEnv env;
  const AppFolders folders = env.folders();
  const QString songs = folders.localDataDir() + "/songs";
  const QString song = songs + "/song.mp3";
  QProcess child;
};

class QuitDuringSaveJourney : public QObject {
  Q_OBJECT

 private slots:
  void theFileAndTheLibraryAgreeAfterTheExit_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("step");
    QTest::newRow("SIGTERM, the new tag written") << int(SIGTERM) << "pieceWritten";
    QTest::newRow("SIGINT, the new file complete") << int(SIGINT) << "written";
    QTest::newRow("SIGHUP, the new file in place") << int(SIGHUP) << "replaced";
  }
  void theFileAndTheLibraryAgreeAfterTheExit() {
    QFETCH(int, signal);
    QFETCH(QString, step);
    SavedSong saved;
    const QByteArray output = saved.runChild(signal, step);
    QCOMPARE(saved.child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(saved.child.exitCode() == 0, output.constData());
    QVERIFY2(output.contains("exit requested by signal " + QByteArray::number(signal)), output.constData());

    const std::optional<Id3Tag> tag = Id3Tag::read(saved.song);
    QVERIFY(tag);
    QCOMPARE(tag->text("TIT2"), kNewTitle);
    const std::optional<Track> record = saved.record();
    QVERIFY(record);
    QCOMPARE(record->title, kNewTitle);
    QCOMPARE(record->sizeBytes, QFileInfo(saved.song).size());
    QCOMPARE(record->modifiedAt, QFileInfo(saved.song).lastModified().toSecsSinceEpoch());
    QCOMPARE(QDir(saved.songs).entryList(QDir::Files | QDir::Hidden), QStringList{"song.mp3"});
  }

  // Killed just before the checked new file takes the song's name, and just after: the next start
  // shows the track with what its file holds, and the library knows the file's size and time.
  void aKillDuringTheSaveIsHealedByTheNextStart_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the new file checked, not yet in place") << "verified"
                                                            << "Before";
    QTest::newRow("the new file in place, its record not yet written") << "replaced" << kNewTitle;
  }
  void aKillDuringTheSaveIsHealedByTheNextStart() {
    QFETCH(QString, step);
    QFETCH(QString, shown);
    failOnAnyWarning();
    SavedSong saved;
    const QByteArray output = saved.runChild(SIGKILL, step);
    QVERIFY2(saved.child.exitStatus() == QProcess::CrashExit && saved.child.exitCode() == SIGKILL,
             output.constData());
    QCOMPARE(Id3Tag::read(saved.song)->text("TIT2"), shown);

    WindowSession s(saved.folders);
    QVERIFY(waitForItem(s, "homeShell"));
    QTRY_VERIFY_WITH_TIMEOUT(s.row(0) != nullptr, 10000);
    QCOMPARE(titleInTheEditSheet(s), shown);
    const std::optional<Track> record = saved.record();
    QCOMPARE(record->title, shown);
    QCOMPARE(record->sizeBytes, QFileInfo(saved.song).size());
    QCOMPARE(record->modifiedAt, QFileInfo(saved.song).lastModified().toSecsSinceEpoch());
    QTRY_COMPARE(QDir(saved.songs).entryList(QDir::Files | QDir::Hidden), QStringList{"song.mp3"});
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);  // the program's tray needs widgets
  if (argc == 4 && kChildFlag == QLatin1String(argv[1])) {
    childSignal = atoi(argv[2]);
    childStep = stepNamed(QString::fromLatin1(argv[3]));
    SaveAndQuit child;
    return QTest::qExec(&child, 1, argv);
  }
  QuitDuringSaveJourney test;
  return QTest::qExec(&test, argc, argv);
}

#include "quit_during_save_test.moc"

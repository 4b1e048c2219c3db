/*
 * Runs a tag save in a second process that kills itself partway, and checks that it died that way.
 * saveAndKill starts this same binary with a flag, two folders, a step name and a count.
 * runKilledSaveChild recognises those arguments, and saveAndDie opens the library and saves
 * through a TrackEditor whose writeTags hook raises the signal. Steps travel as text, so the names
 * in addKilledSaveRows must match those in stepNamed.
 */
#include "support/killed_tag_save.h"

#include <signal.h>

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>

#include "core/db/library_database.h"
#include "core/db/track_repository.h"
#include "core/playback/queue_controller.h"
#include "core/storage/app_storage.h"
#include "features/library/artwork_store.h"
#include "features/library/tag_edit/id3_file_io.h"
#include "features/library/tag_edit/track_editor.h"
#include "support/run_task.h"

namespace qlm::test {

namespace {

const QString kChildFlag = QStringLiteral("--save-and-die");

TagWriteStep stepNamed(const QString& name) {
  if (name == "pieceWritten") return TagWriteStep::pieceWritten;
  if (name == "written") return TagWriteStep::written;
  if (name == "verified") return TagWriteStep::verified;
  // Any other name ends up here, a misspelt one as well as "replaced".
  return TagWriteStep::replaced;
}

int saveAndDie(const AppFolders& folders, TagWriteStep step, int nth) {
  auto db = openAppRealm(folders.supportDir());
  auto storage = AppStorage::open(folders);
  auto artwork = runTask(ArtworkStore::open(folders.supportDir() + "/artwork"));
  TrackRepository tracks(*db);
  QueueController queue;
  int seen = 0;
  TrackEditor editor(TrackEditorDependencies{
      .tracks = tracks,
      .artwork = *artwork,
      .queue = queue,
      .trackFile = [storage](const QString& stored) { return storage->resolve(stored); },
      .journalFile = TagEditJournal::pathBeside(db->connection().path()),
      // Killed once the editor has seen the step (its note written at "verified").
      .writeTags =
          [&seen, step, nth](const TagWrite& order, const TagWriteObserver& editorSees) {
            return writeTags(order, [&](TagWriteStep reached) {
              editorSees(reached);
              // Only the wanted step is counted: for "pieceWritten" with nth 2, the first piece
              // makes seen 1 and the save goes on, and the second makes it 2 and ends the process.
              if (reached == step && ++seen == nth) ::raise(SIGKILL);
            });
          }});
  try {
    runTask(editor.save("song", killedSaveEdit()));
  } catch (const std::exception& e) {
    qWarning("the save failed: %s", e.what());
    return 4;
  }
  // Reached only when the save finished without the signal being raised.
  return 3;
}

}  // namespace

TrackEdit killedSaveEdit() {
  return TrackEdit{.title = "After the crash", .artist = "New artist", .trackNumber = "1"};
}

void addKilledSaveRows() {
  QTest::addColumn<QString>("step");
  QTest::addColumn<int>("nth");
  QTest::addColumn<bool>("replaced");
  QTest::newRow("the new tag written") << "pieceWritten" << 1 << false;
  QTest::newRow("part of the audio written") << "pieceWritten" << 2 << false;
  QTest::newRow("the new file complete") << "written" << 1 << false;
  QTest::newRow("the new file checked and noted, not yet in place") << "verified" << 1 << false;
  QTest::newRow("the new file in place") << "replaced" << 1 << true;
}

bool saveAndKill(const AppFolders& folders, const QString& step, int nth) {
  QProcess child;
  // Lets the child's own warnings show in the output of the test.
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {kChildFlag, folders.supportDir(), folders.localDataDir(), step, QString::number(nth)});
  if (!child.waitForFinished(60000)) {
    qWarning("the saving child did not end within a minute");
    // Leaving here destroys the QProcess, which kills a child that is still running.
    return false;
  }
  // Killed where asked, not crashed.
  if (child.exitStatus() != QProcess::CrashExit || child.exitCode() != SIGKILL) {
    // After a crash exitCode holds the signal's number on Unix; after a normal exit it is the
    // child's own code, such as 3 or 4 from saveAndDie.
    qWarning("the saving child ended with %s %d, not killed",
             child.exitStatus() == QProcess::CrashExit ? "signal" : "code", child.exitCode());
    return false;
  }
  return true;
}

std::optional<int> runKilledSaveChild(int argc, char** argv) {
  // Six is the program's name plus the five arguments saveAndKill passes. Otherwise it returns
  // before creating a QCoreApplication, so main() can still make its own.
  if (argc != 6 || kChildFlag != QLatin1String(argv[1])) return std::nullopt;
  QCoreApplication app(argc, argv);
  return saveAndDie(AppFolders(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])),
                    stepNamed(QString::fromLatin1(argv[4])), atoi(argv[5]));
}

}  // namespace qlm::test
